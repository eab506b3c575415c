# vyn_update_keys(OUT VALUE): the minisign public keys VALUE names, as one text for the program
# (their Base64 lines separated by blanks) in OUT, and the key files it read in OUT_FILES.
# VALUE is a ';'-list of keys, each its Base64 line or the path of a .pub file (a file may hold
# several keys). Anything else stops the configure step saying why, a secret key above all: built
# into a program, it would let anyone who has the program sign updates for it.
function(vyn_update_keys out value)
  set(keys)
  set(files)
  foreach(entry IN LISTS value)
    set(lines "${entry}")
    # A line given is not repeated in a message: it might be a secret, and build logs are kept.
    set(named "a line given")
    if(EXISTS "${entry}")
      set(named "${entry}")
      list(APPEND files "${entry}")
      file(STRINGS "${entry}" lines REGEX "^[A-Za-z0-9+/]+=*$")
      if(NOT lines)
        message(FATAL_ERROR "VYN_UPDATE_PUBLIC_KEY: ${named} holds no minisign public key")
      endif()
    endif()
    foreach(line IN LISTS lines)
      # A public key is 42 bytes, 56 Base64 characters; a secret key is 158 bytes, 212 of them.
      string(LENGTH "${line}" length)
      if(length EQUAL 212)
        message(FATAL_ERROR
          "VYN_UPDATE_PUBLIC_KEY: ${named} is a minisign secret key. Give its public key (the "
          ".pub file, or its line): a secret key built into the program would let anyone who "
          "has the program sign updates for it.")
      endif()
      # Only a key's own characters reach the compiler: a typo fails here, not as a quoting error.
      if(NOT length EQUAL 56 OR NOT line MATCHES "^RW[A-Za-z0-9+/]+$")
        message(FATAL_ERROR
          "VYN_UPDATE_PUBLIC_KEY: ${named} is neither a minisign public key nor a .pub file")
      endif()
      list(APPEND keys "${line}")
    endforeach()
  endforeach()
  list(JOIN keys " " text)
  set(${out} "${text}" PARENT_SCOPE)
  set(${out}_FILES "${files}" PARENT_SCOPE)
endfunction()
