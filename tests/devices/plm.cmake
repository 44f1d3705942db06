vrs_add_test(NAME tst_sensors SOURCES tst_sensors.cpp LIBS vrs_plm LABELS unit)
vrs_add_test(NAME tst_plm_config SOURCES tst_plm_config.cpp LIBS vrs_plm LABELS unit)
vrs_add_test(NAME tst_plm_lists SOURCES tst_plm_lists.cpp LIBS vrs_plm_lists LABELS unit)
vrs_add_test(NAME tst_plm_window SOURCES tst_plm_window.cpp plm_window_driver.h LIBS vrs_plm_gui LABELS gui)
target_compile_definitions(tst_plm_window PRIVATE VRS5CTL_PATH="$<TARGET_FILE:vrs5ctl>"
                                          DEVSIM_PATH="$<TARGET_FILE:vrs5-devsim>")
add_dependencies(tst_plm_window vrs5ctl)

# Renders the PLM window on four pages into images for the docs.
add_executable(plm_screenshots plm_screenshots.cpp)
target_link_libraries(plm_screenshots PRIVATE vrs_plm_gui)
vrs_target_defaults(plm_screenshots)

# Every change a user can make in the PLM window, undone and redone.
vrs_add_test(NAME tst_plm_edits SOURCES tst_plm_edits.cpp plm_window_driver.h
             LIBS vrs_plm_gui vrs_test_support LABELS gui)
