# The start-up's own code, laid out together. Of the editor's 870 KB of code
# only about 90 KB runs before the window's first paint, but it is spread
# over nearly all of it, and the kernel maps a program's pages in blocks of
# 64 KiB around each one touched: the scattered functions kept about 0.6 MiB
# of the program resident. With each function in a section of its own, lld
# puts those named in cmake/startup_order.txt (scripts/startup-order writes
# it from a run of the start-up under callgrind) side by side at the front.
# A name the code no longer has is skipped and a new function lands where the
# linker puts any other, so a stale list costs memory, never correctness.
# Without lld (or in the sanitizer and fuzz builds) everything links as
# before.
include(CheckLinkerFlag)
set(KMD_STARTUP_ORDER "${PROJECT_SOURCE_DIR}/cmake/startup_order.txt")
check_linker_flag(CXX "-fuse-ld=lld" KMD_HAVE_LLD)
if(KMD_HAVE_LLD AND NOT KMD_SANITIZE AND NOT KMD_FUZZ)
  set(KMD_STARTUP_LAYOUT ON)
  add_compile_options(-ffunction-sections)
endif()

# Links target, a program that opens the main window, with that layout.
function(kmd_startup_layout target)
  if(KMD_STARTUP_LAYOUT)
    target_link_options(${target} PRIVATE -fuse-ld=lld "LINKER:--symbol-ordering-file=${KMD_STARTUP_ORDER}"
                        "LINKER:--no-warn-symbol-ordering")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KMD_STARTUP_ORDER}")
  endif()
endfunction()
