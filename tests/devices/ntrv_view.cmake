vrs_add_test(NAME tst_ntrv_view
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ntrv_view.cpp
             LIBS vrs_ntrv_view
             LABELS unit)
