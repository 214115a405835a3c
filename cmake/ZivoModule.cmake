# zivo_add_module(NAME target DEPS ... [TEST_LIBS ...] [TEST_TIMEZONES tz...] [TEST_QT] [TEST_SHARDS n])
#
# One folder, one static library: every .cpp/.h beside the CMakeLists is a
# source (so a concept can live in a file pair of its own), DEPS are its public
# dependencies. When the folder has a tests/ subfolder, its sources become the
# test executable NAME_tests, linked with the library and TEST_LIBS.
function(zivo_add_module)
  cmake_parse_arguments(M "TEST_QT" "NAME;TEST_SHARDS" "DEPS;TEST_LIBS;TEST_TIMEZONES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_library(${M_NAME} STATIC ${sources})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE zivo_warnings)
  if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/tests)
    file(GLOB test_sources CONFIGURE_DEPENDS
      ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    set(options "")
    if(M_TEST_QT)
      set(options QT)
    endif()
    if(M_TEST_SHARDS)
      list(APPEND options SHARDS ${M_TEST_SHARDS})
    endif()
    zivo_add_gtest(NAME ${M_NAME}_tests
      SOURCES ${test_sources}
      LIBS ${M_NAME} ${M_TEST_LIBS}
      TIMEZONES ${M_TEST_TIMEZONES}
      ${options})
  endif()
endfunction()
