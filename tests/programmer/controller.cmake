vrs_add_test(NAME tst_programmer_controller
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_programmer_controller.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/controller_session.h
             LIBS vrs_programmer vrs_devsim vrs_test_support LABELS integration TIMEOUT 300)
vrs_add_test(NAME tst_programmer_safety
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_programmer_safety.cpp
                     ${CMAKE_CURRENT_LIST_DIR}/controller_session.h
             LIBS vrs_programmer vrs_devsim vrs_test_support LABELS integration TIMEOUT 300)

# The connection's state table over an in-memory device.
vrs_add_test(NAME tst_connection_machine
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_connection_machine.cpp
             LIBS vrs_programmer vrs_devsim vrs_test_support LABELS unit TIMEOUT 120)

# Each device job step by step over an in-memory device.
vrs_add_test(NAME tst_device_jobs
             SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_device_jobs.cpp
             LIBS vrs_programmer vrs_devsim vrs_test_support LABELS unit TIMEOUT 120)
