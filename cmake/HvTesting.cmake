# hv_add_test(NAME name SOURCES ... LIBS ... LABELS ... [ENVIRONMENT ...] [TIMEOUT s])
# One place that registers every test, so that `ctest -L core` picks the fast ones.
function(hv_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT;ARGS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS})
  # Tests on Qt share one precompiled header: Qt's headers were most of their
  # compile time. Sharing it needs the same flags, so each links the same
  # libraries as the target that builds it.
  if(TARGET hv_test_pch AND "${T_LIBS}" MATCHES "hvgui|hvplatform|Qt6::")
    target_link_libraries(${T_NAME} PRIVATE hvgui Qt6::Test)
    target_precompile_headers(${T_NAME} REUSE_FROM hv_test_pch)
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} ${T_ARGS})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}" TIMEOUT ${T_TIMEOUT})
  if(T_ENVIRONMENT)
    set_tests_properties(${T_NAME} PROPERTIES ENVIRONMENT "${T_ENVIRONMENT}")
  endif()
endfunction()
