# Runs the checks of the build settings on good values with one of them replaced.
# Usage: cmake -DSOURCE_DIR=... -DGOOD_CA=... -P build_settings_test.cmake

string(REPEAT "0a" 32 kid)

function(expect outcome name value)
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -DCORVANE_API_HOST=api.example.test "-DCORVANE_API_CA_FILE=${GOOD_CA}"
            -DCORVANE_SIGNER_KIDS=${kid} "-D${name}=${value}"
            -P "${SOURCE_DIR}/cmake/BuildSettings.cmake"
    RESULT_VARIABLE failed ERROR_VARIABLE said)
  if(outcome STREQUAL "accepted" AND failed)
    message(SEND_ERROR "${name}=${value} was refused: ${said}")
  elseif(outcome STREQUAL "refused" AND NOT (failed AND said MATCHES "${name}"))
    message(SEND_ERROR "${name}=${value} was not refused by name: ${said}")
  endif()
endfunction()

expect(accepted CORVANE_API_HOST "localhost:8443")
expect(accepted CORVANE_API_HOST "[::1]:443")
expect(accepted CORVANE_SIGNER_KIDS "${kid};${kid}")
foreach(host "" "https://a.test" "a.test/path" "a.test:70000" "a.test:" "user@a.test")
  expect(refused CORVANE_API_HOST "${host}")
endforeach()
foreach(file "" "${SOURCE_DIR}" "${SOURCE_DIR}/missing.pem" "${CMAKE_CURRENT_LIST_FILE}")
  expect(refused CORVANE_API_CA_FILE "${file}")
endforeach()
string(TOUPPER "${kid}" upper_case)
foreach(kids "" "${kid}0" "${upper_case}" "${kid};abc" "${kid},${kid}")
  expect(refused CORVANE_SIGNER_KIDS "${kids}")
endforeach()
expect(refused CORVANE_SIGNATURE_CONTEXT "too short")
expect(refused CORVANE_SIGNATURE_CONTEXT "férnlock detached signatur")
expect(refused CORVANE_SYSTEM_BIN_DIR "")
