# Databases that fail under the program, programs killed while they write,
# two programs saving at once.
set(TPV_FAULTS ${CMAKE_CURRENT_SOURCE_DIR}/faults)

# What a save of number k writes, known to the saving program and to the
# tests that read its rows back.
add_library(tpv_fault_pattern STATIC ${TPV_FAULTS}/Pattern.cpp ${TPV_FAULTS}/Pattern.h)
target_include_directories(tpv_fault_pattern PUBLIC ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(tpv_fault_pattern PUBLIC tpv_data)
tpv_warnings(tpv_fault_pattern)

# Saves as the screens do, from a process of its own.
add_executable(fault_saver ${TPV_FAULTS}/Saver.cpp)
target_link_libraries(fault_saver PRIVATE tpv_fault_pattern)
tpv_warnings(fault_saver)

# Faults made for a program: a database made read-only, a full disk, a
# file size limit; the seed of a randomised test.
add_library(tpv_faults STATIC ${TPV_FAULTS}/Faults.cpp ${TPV_FAULTS}/Faults.h)
target_link_libraries(tpv_faults PUBLIC tpv_test_support)
tpv_warnings(tpv_faults)

tpv_test(test_faults_screens SOURCES ${TPV_FAULTS}/test_screens.cpp LIBS tpv_faults tpv_app FIXTURES pg)
tpv_test(test_faults_files SOURCES ${TPV_FAULTS}/test_files.cpp LIBS tpv_faults tpv_app)
tpv_test(test_faults_processes SOURCES ${TPV_FAULTS}/test_processes.cpp LIBS tpv_faults tpv_fault_pattern tpv_data)
foreach(test test_faults_screens test_faults_files test_faults_processes)
  target_compile_definitions(${test} PRIVATE TPVCONF_FAULT_SAVER="$<TARGET_FILE:fault_saver>")
  add_dependencies(${test} fault_saver tpvconf)
endforeach()
