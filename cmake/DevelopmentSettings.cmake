# Throw-away build settings: a CA, a signing key and a port on loopback, made once for each build
# folder. They stand in only for settings that are not given, and stay out of the cache.

set(CORVANE_DEVELOPMENT_DIR "${PROJECT_BINARY_DIR}/development")

function(corvane_openssl)
  execute_process(COMMAND "${OPENSSL_PROGRAM}" ${ARGN} WORKING_DIRECTORY "${CORVANE_DEVELOPMENT_DIR}"
                  OUTPUT_QUIET ERROR_QUIET COMMAND_ERROR_IS_FATAL ANY)
endfunction()

block(PROPAGATE CORVANE_API_HOST CORVANE_API_CA_FILE CORVANE_SIGNER_KIDS)
  set(dir "${CORVANE_DEVELOPMENT_DIR}")
  if(NOT EXISTS "${dir}/port")
    file(MAKE_DIRECTORY "${dir}")
    file(CHMOD "${dir}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
    corvane_openssl(req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 3650
                    -subj "/CN=Corvane development CA" -keyout ca.key -out ca.pem)
    corvane_openssl(genpkey -algorithm ed25519 -outform DER -out signer.der)
    corvane_openssl(pkey -inform DER -in signer.der -pubout -outform DER -out signer.pub.der)
    # Below the range from which the system hands out ports.
    string(RANDOM LENGTH 4 ALPHABET 0123456789 digits)
    file(WRITE "${dir}/port" "2${digits}")
  endif()

  if(NOT CORVANE_API_HOST)
    file(READ "${dir}/port" port)
    set(CORVANE_API_HOST "127.0.0.1:${port}")
  endif()
  if(NOT CORVANE_API_CA_FILE)
    set(CORVANE_API_CA_FILE "${dir}/ca.pem")
  endif()
  if(NOT CORVANE_SIGNER_KIDS)
    # The key follows 12 bytes of DER.
    file(READ "${dir}/signer.pub.der" CORVANE_SIGNER_KIDS OFFSET 12 HEX)
  endif()
endblock()
