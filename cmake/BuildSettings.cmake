# What is fixed when the updater is built. A missing or malformed value stops the configuration.

cmake_policy(VERSION 3.25) # Its test runs this file on its own.

set(CORVANE_API_HOST "" CACHE STRING "The update API: host, or host:port")
set(CORVANE_API_CA_FILE "" CACHE FILEPATH "The one CA certificate trusted for the API, as PEM")
set(CORVANE_SIGNER_KIDS "" CACHE STRING "The Ed25519 public keys that may sign releases, in hex")
set(CORVANE_SIGNATURE_CONTEXT "fernlock detached signature" CACHE STRING
    "The 27 ASCII characters that open the signed bytes; the same as the signers'")
set(CORVANE_SOURCE_NAME "Corvane.example" CACHE STRING "The update API's name in the log")
set(CORVANE_FALLBACK_DESCRIPTION "Please visit https://corvane.example for the details." CACHE STRING
    "What the prompt says of a release that has no notes")
set(CORVANE_SYSTEM_BIN_DIR "/usr/bin" CACHE PATH "Where sw_vers, open, mdimport and xattr are")

find_program(OPENSSL_PROGRAM openssl REQUIRED)

option(CORVANE_DEVELOPMENT "Make throw-away values for the settings that are not given" OFF)
if(CORVANE_DEVELOPMENT)
  include(DevelopmentSettings)
endif()

function(corvane_refuse_setting name needs)
  set(problem "is \"${${name}}\"")
  if("${${name}}" STREQUAL "")
    set(problem "is not set")
  endif()
  message(FATAL_ERROR "${name} ${problem}, but must be ${needs}. "
                      "(For a development build, run: cmake --preset dev)")
endfunction()

function(corvane_check_api_host)
  set(label "[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?")
  string(REGEX REPLACE ":([1-9][0-9]*)$" "" host "${CORVANE_API_HOST}")
  set(port "${CMAKE_MATCH_1}")
  if(NOT host MATCHES "^(${label}(\\.${label})*|\\[[0-9A-Fa-f:.]+\\])$" OR port GREATER 65535)
    corvane_refuse_setting(CORVANE_API_HOST "a host or host:port, without scheme or path")
  endif()
endfunction()

# Only the certificate is taken from the file, so that a key beside it cannot get into the program.
function(corvane_read_api_ca out)
  set(needs "a readable file with exactly one X.509 certificate in PEM form")
  if(NOT EXISTS "${CORVANE_API_CA_FILE}" OR IS_DIRECTORY "${CORVANE_API_CA_FILE}")
    corvane_refuse_setting(CORVANE_API_CA_FILE "${needs}")
  endif()
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${CORVANE_API_CA_FILE}")
  file(READ "${CORVANE_API_CA_FILE}" pem)
  string(REGEX MATCHALL "-----BEGIN CERTIFICATE-----[A-Za-z0-9+/=\r\n]+-----END CERTIFICATE-----"
         certificates "${pem}")
  list(LENGTH certificates count)
  execute_process(COMMAND "${OPENSSL_PROGRAM}" x509 -noout -in "${CORVANE_API_CA_FILE}"
                  RESULT_VARIABLE unreadable ERROR_QUIET)
  if(NOT count EQUAL 1 OR unreadable)
    corvane_refuse_setting(CORVANE_API_CA_FILE "${needs}")
  endif()
  set(${out} "${certificates}" PARENT_SCOPE)
endfunction()

function(corvane_check_signer_kids)
  string(REPEAT "[0-9a-f]" 64 kid)
  if(NOT CORVANE_SIGNER_KIDS MATCHES "^${kid}(;${kid})*$")
    corvane_refuse_setting(CORVANE_SIGNER_KIDS
                           "a list of key ids, each 64 lowercase hexadecimal digits")
  endif()
endfunction()

function(corvane_check_texts)
  string(REPEAT "[ -~]" 27 context)
  if(NOT CORVANE_SIGNATURE_CONTEXT MATCHES "^${context}$")
    corvane_refuse_setting(CORVANE_SIGNATURE_CONTEXT "exactly 27 printable ASCII characters")
  endif()
  if(NOT IS_ABSOLUTE "${CORVANE_SYSTEM_BIN_DIR}")
    corvane_refuse_setting(CORVANE_SYSTEM_BIN_DIR "an absolute path")
  endif()
  # They become raw string literals, which this sequence would end.
  foreach(name CORVANE_SIGNATURE_CONTEXT CORVANE_SOURCE_NAME CORVANE_FALLBACK_DESCRIPTION
               CORVANE_SYSTEM_BIN_DIR)
    if("${${name}}" MATCHES "\\)setting\"")
      corvane_refuse_setting(${name} "a text without )setting\"")
    endif()
  endforeach()
endfunction()

corvane_check_api_host()
corvane_read_api_ca(CORVANE_API_CA_PEM)
corvane_check_signer_kids()
corvane_check_texts()
