# The About box and the glyph loader every window uses. Linking kmd_about
# brings the compiled-in Pic_* glyphs along.
add_library(kmd_about STATIC
  ${CMAKE_CURRENT_LIST_DIR}/glyphs.h ${CMAKE_CURRENT_LIST_DIR}/glyphs.cpp
  ${CMAKE_CURRENT_LIST_DIR}/Unit_about.h ${CMAKE_CURRENT_LIST_DIR}/Unit_about.cpp)
target_include_directories(kmd_about PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(kmd_about PUBLIC Qt6::Widgets kmd_res)
target_compile_definitions(kmd_about PRIVATE KMD_AUTHOR_EMAIL="${KMD_AUTHOR_EMAIL}")

kmd_add_test(glyphs_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/glyphs_test.cpp LIBS kmd_about)
kmd_add_test(about_test WIDGETS SOURCES ${CMAKE_CURRENT_LIST_DIR}/about_test.cpp LIBS kmd_about)
target_compile_definitions(about_test PRIVATE KMD_AUTHOR_EMAIL="${KMD_AUTHOR_EMAIL}")
