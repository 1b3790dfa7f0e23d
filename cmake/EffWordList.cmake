# The EFF large word list (7776 words, CC BY 3.0, Electronic Frontier Foundation) that
# passphrases are drawn from. It is not kept in the tree: Debian's diceware package ships
# it, and any copy of eff_large_wordlist.txt will do elsewhere (the Windows build).
find_file(VELANDRA_EFF_WORDLIST
  NAMES wordlist_en_eff.txt eff_large_wordlist.txt
  PATHS /usr/lib/python3/dist-packages/diceware/wordlists /usr/share/diceware
  DOC "The EFF large word list (Debian package diceware); lines of 'DICE<TAB>word'"
  NO_DEFAULT_PATH)
if(NOT VELANDRA_EFF_WORDLIST)
  message(FATAL_ERROR "The EFF large word list was not found: install Debian's diceware, or pass "
    "-DVELANDRA_EFF_WORDLIST=/path/to/eff_large_wordlist.txt (https://www.eff.org/dice)")
endif()

# Writes `output`, a C++ source defining the words in list order. The count is checked here:
# a truncated or different list would silently weaken every passphrase.
function(velandra_write_eff_word_list output)
  file(STRINGS "${VELANDRA_EFF_WORDLIST}" lines REGEX "^[1-6][1-6][1-6][1-6][1-6][ \t]+[a-z-]+$")
  list(LENGTH lines count)
  if(NOT count EQUAL 7776)
    message(FATAL_ERROR "${VELANDRA_EFF_WORDLIST} holds ${count} dice lines, not the EFF list's 7776")
  endif()
  set(body "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[1-6]+[ \t]+" "" word "${line}")
    string(APPEND body "    \"${word}\",\n")
  endforeach()
  # string(APPEND), not a list: the semicolons of the C++ text must stay as they are.
  set(text "// Generated from ${VELANDRA_EFF_WORDLIST} by cmake/EffWordList.cmake.\n")
  string(APPEND text "#include \"core/generator/eff_word_list.h\"\n\n")
  string(APPEND text "namespace {\nconst char *const kWords[] = {\n${body}};\n}\n\n")
  string(APPEND text "std::span<const char *const> effLargeWordList()\n{\n    return kWords;\n}\n")
  file(CONFIGURE OUTPUT "${output}" CONTENT "${text}" @ONLY)
endfunction()
