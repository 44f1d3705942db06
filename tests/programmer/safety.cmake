vrs_add_test(NAME tst_backup_store SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_backup_store.cpp
             LIBS vrs_programmer LABELS unit)
vrs_add_test(NAME tst_transfer_progress SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_transfer_progress.cpp
             LIBS vrs_programmer LABELS unit)
