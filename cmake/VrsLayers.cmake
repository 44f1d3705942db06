# The layers of the program's libraries, each with the layers it stands on.
# A library may link the libraries of its own layer and of every layer
# below it, never one above it or beside it: windows -> ui -> document ->
# models -> base.  Each library names its layer (vrs_layer, or LAYER of
# vrs_layer_library); at the end of configuring, every library's links are
# written to ${VRS_LAYER_LIST}, which the test tst_layers checks
# (cmake/CheckLayers.cmake).
set(VRS_LAYER_ORDER
  # The configuration file and JSON, the site's defaults, the version and
  # the command lines' shared parts.
  "base:"
  "transport:base"
  "link:transport"
  # The application settings and their file.
  # The journal of device jobs (Qt SQL).
  "journal:base"
  "settings:base journal"
  # The device models and the description of every device type.
  "models:base"
  # A document apart from its window; what is kept of it after a crash.
  "document:models"
  # What flows and windows share without widgets: prompt, command guard.
  "ui_core:base"
  # Item models over device models for their windows, without widgets.
  "views:models"
  # Commissioning reports painted from a document, without widgets.
  "report:models"
  "programmer:link models ui_core journal"
  "ui:document ui_core"
  "windows:ui views"
  "programmer_gui:programmer ui settings"
  "shell:ui settings report"
  "app:shell windows programmer_gui"
  "simulator:link")

set(VRS_LAYER_LIST ${CMAKE_BINARY_DIR}/layers.txt)

function(vrs_layer target layer)
  set_property(TARGET ${target} PROPERTY VRS_LAYER ${layer})
endfunction()

# The library targets made in `dir` and the folders below it.
function(vrs_collect_libraries dir out)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "LIBRARY$")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    vrs_collect_libraries(${subdir} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# Writes the layer order and, for every library of the program and its
# tools (not those of the tests and benchmarks), its layer and the libraries
# of ours it links.
function(vrs_write_layer_list)
  vrs_collect_libraries(${PROJECT_SOURCE_DIR} all)
  set(libraries)
  foreach(target IN LISTS all)
    get_target_property(dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH where ${PROJECT_SOURCE_DIR} ${dir})
    if(NOT where MATCHES "^(tests|bench)(/|$)")
      list(APPEND libraries ${target})
    endif()
  endforeach()

  set(text)
  foreach(layer IN LISTS VRS_LAYER_ORDER)
    string(APPEND text "layer ${layer}\n")
  endforeach()
  foreach(target IN LISTS libraries)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(links ${target} LINK_LIBRARIES)
    endif()
    get_target_property(layer ${target} VRS_LAYER)
    if(NOT layer)
      set(layer "-")
    endif()
    set(ours)
    foreach(link IN LISTS links)
      if(link IN_LIST libraries)
        list(APPEND ours ${link})
      endif()
    endforeach()
    list(JOIN ours " " ours)
    string(APPEND text "library ${target} ${layer} ${ours}\n")
  endforeach()
  file(WRITE ${VRS_LAYER_LIST} "${text}")
endfunction()
