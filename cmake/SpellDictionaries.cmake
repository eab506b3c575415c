# vyn_spell_dictionaries(TARGET FOLDER): makes the engine's French spell-checking dictionary, in
# the engine's own format, from the system's hunspell dictionary (Debian's hunspell-fr ships no
# ready one), as FOLDER/fr-FR.bdic: named after the language the browser asks for. TARGET is
# built after it.
function(vyn_spell_dictionaries target folder)
  find_package(Qt6 REQUIRED COMPONENTS WebEngineCoreTools)
  set(source /usr/share/hunspell/fr_FR)
  set(dictionary ${folder}/fr-FR.bdic)
  add_custom_command(OUTPUT ${dictionary}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND Qt6::qwebengine_convert_dict ${source}.dic ${dictionary}
    DEPENDS ${source}.dic ${source}.aff
    COMMENT "Making the French spell-checking dictionary"
    VERBATIM)
  add_custom_target(${target}_dictionaries DEPENDS ${dictionary})
  add_dependencies(${target} ${target}_dictionaries)
endfunction()
