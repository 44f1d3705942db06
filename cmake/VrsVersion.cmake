# The programs' version, from the project's, as a generated header that the
# shell (about box, status bar) and every program's --version include; and
# the package they come in.
set(VRS_PACKAGE_NAME vrs5-configurator)
set(VRS_PACKAGE_CONTACT "Veltrona Ltd service <service@veltrona.invalid>")
set(vrs_build_number "${PROJECT_VERSION_TWEAK}")
if(vrs_build_number STREQUAL "")
  set(vrs_build_number 0)
endif()
set(VRS_PROGRAM_VERSION
    "${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH}.${vrs_build_number}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/vrs_version.h.in ${CMAKE_BINARY_DIR}/generated/vrs_version.h @ONLY)
add_library(vrs_version INTERFACE)
vrs_layer(vrs_version base)
target_include_directories(vrs_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
