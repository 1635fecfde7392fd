# The program icon lives in the repository as text (resources/mainicon.txt). A
# small host tool (tools/make_icon.cpp) turns it into a 4-bit .ico at build time,
# into <build>/resources, where windres finds it for trelvix.rc's MAINICON.
set(TRELVIX_ICON_TEXT ${CMAKE_SOURCE_DIR}/resources/mainicon.txt)
set(TRELVIX_GENERATED_RESOURCES ${CMAKE_BINARY_DIR}/resources)
set(TRELVIX_MAIN_ICON ${TRELVIX_GENERATED_RESOURCES}/mainicon.ico)

if(CMAKE_CROSSCOMPILING)
  # The tool must run here, so the target compiler will not do.
  find_program(TRELVIX_HOST_CXX NAMES c++ g++ clang++ REQUIRED)
  set(TRELVIX_MAKE_ICON ${CMAKE_BINARY_DIR}/tools/make_icon)
  add_custom_command(OUTPUT ${TRELVIX_MAKE_ICON}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/tools
    COMMAND ${TRELVIX_HOST_CXX} -std=c++17 -O2 -o ${TRELVIX_MAKE_ICON}
            ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp
    DEPENDS ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp
    COMMENT "Building the host tool make_icon"
    VERBATIM)
  set(TRELVIX_MAKE_ICON_DEPENDS ${TRELVIX_MAKE_ICON})
else()
  add_executable(make_icon ${CMAKE_SOURCE_DIR}/tools/make_icon.cpp)
  set(TRELVIX_MAKE_ICON $<TARGET_FILE:make_icon>)
  set(TRELVIX_MAKE_ICON_DEPENDS make_icon)
endif()

add_custom_command(OUTPUT ${TRELVIX_MAIN_ICON}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TRELVIX_GENERATED_RESOURCES}
  COMMAND ${TRELVIX_MAKE_ICON} ${TRELVIX_ICON_TEXT} ${TRELVIX_MAIN_ICON}
  DEPENDS ${TRELVIX_MAKE_ICON_DEPENDS} ${TRELVIX_ICON_TEXT}
  COMMENT "Generating mainicon.ico"
  VERBATIM)
add_custom_target(trelvix_main_icon DEPENDS ${TRELVIX_MAIN_ICON})
add_dependencies(trelvix_resources trelvix_main_icon)
set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/trelvix.rc APPEND PROPERTY
  OBJECT_DEPENDS ${TRELVIX_MAIN_ICON})
target_include_directories(trelvix_resources PRIVATE ${TRELVIX_GENERATED_RESOURCES})
