vrs_add_test(NAME tst_ntrv_window
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ntrv_window.cpp ${CMAKE_CURRENT_LIST_DIR}/ntrv_window_driver.h
             LIBS vrs_ntrv_gui
             LABELS gui)
