# The build's key option (VYN_UPDATE_PUBLIC_KEY) against keys of the real minisign: public keys,
# their files and lists are taken; a secret key, as a file or a line, stops the configure step
# without the secret in its message; anything else too.
#   cmake -DMODULE=cmake/UpdateKeys.cmake -DWORK=<folder> -P update_key_option.cmake
# Run with -DVALUE=... it is the probe: it prints the keys the option gives.
if(DEFINED VALUE)
  include(${MODULE})
  vyn_update_keys(keys "${VALUE}")
  message("KEYS=${keys}")
  return()
endif()

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
foreach(name old new)
  execute_process(COMMAND minisign -G -W -p ${WORK}/${name}.pub -s ${WORK}/${name}.key
    OUTPUT_QUIET RESULT_VARIABLE made)
  if(NOT made EQUAL 0)
    message(FATAL_ERROR "minisign -G failed")
  endif()
  file(STRINGS ${WORK}/${name}.pub lines)
  list(GET lines 1 ${name}_line)
  file(STRINGS ${WORK}/${name}.key lines)
  list(GET lines 1 ${name}_secret)
endforeach()
file(WRITE ${WORK}/both.pub "untrusted comment: two keys\n${old_line}\n${new_line}\n")

# expect(VALUE RESULT TEXT): the probe ends with RESULT (0 or not) and prints TEXT.
function(expect value ok text)
  execute_process(COMMAND ${CMAKE_COMMAND} -DMODULE=${MODULE} "-DVALUE=${value}"
    -P ${CMAKE_CURRENT_LIST_FILE} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \n]+" " " said "${out}${err}")
  if((ok AND NOT result EQUAL 0) OR (NOT ok AND result EQUAL 0))
    message(SEND_ERROR "${value}: ended with ${result}: ${said}")
  endif()
  string(FIND "${said}" "${text}" at)
  if(at EQUAL -1)
    message(SEND_ERROR "${value}: \"${text}\" not in: ${said}")
  endif()
  string(FIND "${said}" "${old_secret}" leaked)
  if(NOT leaked EQUAL -1)
    message(SEND_ERROR "${value}: the secret key is in the message")
  endif()
endfunction()

expect("" TRUE "KEYS=")
expect("${old_line}" TRUE "KEYS=${old_line}")
expect("${WORK}/old.pub" TRUE "KEYS=${old_line}")
expect("${WORK}/old.pub;${new_line}" TRUE "KEYS=${old_line} ${new_line}")
expect("${WORK}/both.pub" TRUE "KEYS=${old_line} ${new_line}")
expect("${WORK}/old.key" FALSE "${WORK}/old.key is a minisign secret key")
expect("${old_secret}" FALSE "a line given is a minisign secret key")
expect("${new_line};${WORK}/old.key" FALSE "is a minisign secret key")
expect("RWQnotakey" FALSE "a line given is neither a minisign public key nor a .pub file")
expect("${WORK}" FALSE "holds no minisign public key")
