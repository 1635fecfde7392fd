# The program's pictures live in the repository as text (resources/*.txt): the
# program icon and the menu mark bitmaps. A small host tool
# (tools/make_picture.cpp) turns each into a 4-bit .ico or .bmp at build time,
# into <build>/resources, where windres finds them for trelvix.rc.
set(TRELVIX_GENERATED_RESOURCES ${CMAKE_BINARY_DIR}/resources)

if(CMAKE_CROSSCOMPILING)
  # The tool must run here, so the target compiler will not do.
  find_program(TRELVIX_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
  set(TRELVIX_MAKE_PICTURE ${CMAKE_BINARY_DIR}/tools/make_picture)
  add_custom_command(OUTPUT ${TRELVIX_MAKE_PICTURE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
    COMMAND ${TRELVIX_HOST_CXX} -std=c++17 -O2 -o ${TRELVIX_MAKE_PICTURE}
            ${CMAKE_SOURCE_DIR}/tools/make_picture.cpp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_picture.cpp
    COMMENT "Building the host tool make_picture"
    VERBATIM)
  set(TRELVIX_MAKE_PICTURE_DEPENDS ${TRELVIX_MAKE_PICTURE})
else()
  add_executable(make_picture ${CMAKE_SOURCE_DIR}/tools/make_picture.cpp)
  set(TRELVIX_MAKE_PICTURE $<TARGET_FILE:make_picture>)
  set(TRELVIX_MAKE_PICTURE_DEPENDS make_picture)
endif()

set(TRELVIX_PICTURES)
foreach(picture mainicon.ico checkmark.bmp radiomark.bmp)
  get_filename_component(stem ${picture} NAME_WE)
  set(text ${CMAKE_SOURCE_DIR}/resources/${stem}.txt)
  set(output ${TRELVIX_GENERATED_RESOURCES}/${picture})
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TRELVIX_GENERATED_RESOURCES}
    COMMAND ${TRELVIX_MAKE_PICTURE} ${text} ${output}
    DEPENDS ${TRELVIX_MAKE_PICTURE_DEPENDS} ${text}
    COMMENT "Generating ${picture}"
    VERBATIM)
  list(APPEND TRELVIX_PICTURES ${output})
endforeach()
add_custom_target(trelvix_pictures DEPENDS ${TRELVIX_PICTURES})
add_dependencies(trelvix_resources trelvix_pictures)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/trelvix.rc APPEND PROPERTY
  OBJECT_DEPENDS ${TRELVIX_PICTURES})
target_include_directories(trelvix_resources PRIVATE ${TRELVIX_GENERATED_RESOURCES})
