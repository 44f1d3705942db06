vrs_add_test(NAME tst_device_types
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_device_types.cpp
             LIBS vrs_devices vrs_test_support
             LABELS unit)
