# Writes the bundle's VERSION: exactly the `full` version the bundled backend
# reports (cmake -DBACKEND=... -DOUT=... -P ZivoBundleVersion.cmake).
execute_process(COMMAND ${BACKEND} --version OUTPUT_VARIABLE full RESULT_VARIABLE result
                OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT result EQUAL 0 OR full STREQUAL "")
  message(FATAL_ERROR "${BACKEND} --version did not name its version")
endif()
file(WRITE ${OUT} "${full}\n")
