# Files made from the project's settings, so that each setting is written in
# one place (CMakeLists.txt): the version of project() and the maker's
# addresses reach the version resource through TrelvixVersion.h, the
# application manifest, and the About page through the options form's
# description. Both go to <build>/resources,
# where windres finds them for trelvix.rc.

# "1.0" has no patch or tweak number; the version resource needs all four.
foreach(part MAJOR MINOR PATCH TWEAK)
  if(PROJECT_VERSION_${part} STREQUAL "")
    set(TRELVIX_VERSION_${part} 0)
  else()
    set(TRELVIX_VERSION_${part} ${PROJECT_VERSION_${part}})
  endif()
endforeach()
configure_file(${CMAKE_SOURCE_DIR}/resources/TrelvixVersion.h.in
  ${TRELVIX_GENERATED_RESOURCES}/TrelvixVersion.h @ONLY)

# The application manifest names the same version, in four parts.
set(TRELVIX_VERSION_QUAD
  "${TRELVIX_VERSION_MAJOR}.${TRELVIX_VERSION_MINOR}.${TRELVIX_VERSION_PATCH}.${TRELVIX_VERSION_TWEAK}")
configure_file(${CMAKE_SOURCE_DIR}/resources/trelvix.exe.manifest.in
  ${TRELVIX_GENERATED_RESOURCES}/trelvix.exe.manifest @ONLY)

# Form descriptions quote strings in single quotes, doubled inside.
string(REPLACE "'" "''" TRELVIX_FORM_VERSION "${PROJECT_VERSION}")
string(REPLACE "'" "''" TRELVIX_FORM_WEB_ADDRESS "${TRELVIX_WEB_ADDRESS}")
string(REPLACE "'" "''" TRELVIX_FORM_MAIL_ADDRESS "${TRELVIX_MAIL_ADDRESS}")
configure_file(${CMAKE_SOURCE_DIR}/resources/forms/TOptions.form.in
  ${TRELVIX_GENERATED_RESOURCES}/forms/TOptions.form @ONLY)

set_property(SOURCE ${CMAKE_SOURCE_DIR}/resources/trelvix.rc APPEND PROPERTY OBJECT_DEPENDS
  ${TRELVIX_GENERATED_RESOURCES}/TrelvixVersion.h ${TRELVIX_GENERATED_RESOURCES}/forms/TOptions.form)
