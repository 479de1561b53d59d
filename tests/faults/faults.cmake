# Databases that fail under the program, programs killed while they write,
# two programs saving at once.
set(TPV_FAULTS ${CMAKE_CURRENT_SOURCE_DIR}/faults)

# Saves as the screens do, from a process of its own.
add_executable(fault_saver ${TPV_FAULTS}/Saver.cpp ${TPV_FAULTS}/Pattern.h)
target_include_directories(fault_saver PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_link_libraries(fault_saver PRIVATE tpv_data)
tpv_warnings(fault_saver)

tpv_test(test_faults_screens SOURCES ${TPV_FAULTS}/test_screens.cpp ${TPV_FAULTS}/Faults.h LIBS tpv_app FIXTURES pg)
tpv_test(test_faults_files SOURCES ${TPV_FAULTS}/test_files.cpp ${TPV_FAULTS}/Faults.h LIBS tpv_app)
tpv_test(test_faults_processes SOURCES ${TPV_FAULTS}/test_processes.cpp ${TPV_FAULTS}/Faults.h ${TPV_FAULTS}/Pattern.h
  LIBS tpv_data)
foreach(test test_faults_screens test_faults_files test_faults_processes)
  target_compile_definitions(${test} PRIVATE TPVCONF_FAULT_SAVER="$<TARGET_FILE:fault_saver>")
  add_dependencies(${test} fault_saver tpvconf)
endforeach()
