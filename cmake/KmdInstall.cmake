# What `cmake --install` puts in place, and nothing more: the two programs in
# bin/, their manual pages in share/man/, the README and the licence in
# share/doc/monster-editor/ (with the Debian copyright and changelog, which
# the package needs there). The sample-game writer, tests, benchmarks and
# fuzzers stay in the build tree.
include(GNUInstallDirs)

set(KMD_PACKAGE_NAME monster-editor)
# The day of this version, for the manual pages and the package changelog.
set(KMD_RELEASE_DATE 2026-12-16)
set(KMD_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 00:00:00 +0000")
set(KMD_MAINTAINER "KELVA translators <${KMD_AUTHOR_EMAIL}>")
set(KMD_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KMD_PACKAGE_NAME})

install(TARGETS monster-editor kmd RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES README.md LICENSE DESTINATION ${KMD_DOCDIR})

if(UNIX)
  find_program(KMD_GZIP gzip REQUIRED)
  # source (under the tree) -> installed name, in that folder of share/man
  set(pages
    "doc/kmd.1.in|man1|kmd.1"
    "doc/monster-editor.1.in|man1|monster-editor.1"
    "doc/kmd.ru.1.in|ru/man1|kmd.1"
    "doc/monster-editor.ru.1.in|ru/man1|monster-editor.1"
    "packaging/changelog.in|doc|changelog")
  set(compressed "")
  foreach(page IN LISTS pages)
    string(REPLACE "|" ";" page "${page}")
    list(GET page 0 source)
    list(GET page 1 folder)
    list(GET page 2 name)
    set(KMD_DATE ${KMD_RELEASE_DATE})
    set(plain ${PROJECT_BINARY_DIR}/doc/${folder}/${name})
    configure_file(${source} ${plain} @ONLY)
    # gzip -n: no name or time stamp inside, so the same sources give the
    # same bytes.
    add_custom_command(OUTPUT ${plain}.gz
                       COMMAND ${KMD_GZIP} -9 -n -k -f ${plain}
                       DEPENDS ${plain} VERBATIM)
    list(APPEND compressed ${plain}.gz)
    if(folder STREQUAL "doc")
      install(FILES ${plain}.gz DESTINATION ${KMD_DOCDIR})
    else()
      install(FILES ${plain}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/${folder})
    endif()
  endforeach()
  add_custom_target(kmd_docs ALL DEPENDS ${compressed})
  install(FILES packaging/copyright DESTINATION ${KMD_DOCDIR})
endif()
