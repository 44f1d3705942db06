vrs_add_test(NAME tst_ntrv_window
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ntrv_window.cpp ${CMAKE_CURRENT_LIST_DIR}/ntrv_window_driver.h
             LIBS vrs_ntrv_gui
             LABELS gui)

# Every change a user can make in the NTRV window, undone and redone.
vrs_add_test(NAME tst_ntrv_edits
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ntrv_edits.cpp ${CMAKE_CURRENT_LIST_DIR}/ntrv_window_driver.h
             LIBS vrs_ntrv_gui vrs_test_support
             LABELS gui)
