# zivo_add_bundle(): the application bundle in the build tree, laid out as it
# ships:
#   bundle/bin/Zivo
#   bundle/Resources/backend/VERSION                    what the backend reports as `full`
#   bundle/Resources/backend/zivo-backend/zivo-backend  with the files it serves beside it
#   bundle/Resources/dictation/                         dictation's language model and dictionary
# Zivo finds Resources two folders above its executable, so the programs are
# copied, not linked (a symbolic link would lead it back to the build folder).
function(zivo_add_bundle)
  set(bundle ${CMAKE_BINARY_DIR}/bundle)
  set(bundled ${bundle}/Resources/backend/zivo-backend)
  set(backend_dir $<TARGET_FILE_DIR:zivo-backend>)
  set(dictation ${bundle}/Resources/dictation)
  add_custom_command(
    OUTPUT ${bundle}/bin/Zivo ${bundled}/zivo-backend ${bundle}/Resources/backend/VERSION
      ${dictation}/zivo-dictation.lm.bin ${dictation}/zivo-dictation.dict ${dictation}/zivo-voice.txt
      ${dictation}/zivo-letter-rules.txt
    COMMAND ${CMAKE_COMMAND} -E make_directory ${bundle}/bin ${bundled} ${dictation}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:Zivo> ${bundle}/bin/Zivo
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:zivo-backend>
            ${backend_dir}/companion.html ${backend_dir}/companion.js ${backend_dir}/companion.css ${bundled}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${ZIVO_DICTATION_MODEL_DIR}/zivo-dictation.lm.bin
            ${ZIVO_DICTATION_MODEL_DIR}/zivo-dictation.dict ${ZIVO_DICTATION_MODEL_DIR}/zivo-voice.txt
            ${ZIVO_DICTATION_MODEL_DIR}/zivo-letter-rules.txt ${dictation}
    COMMAND ${CMAKE_COMMAND} -DBACKEND=${bundled}/zivo-backend -DOUT=${bundle}/Resources/backend/VERSION
            -P ${PROJECT_SOURCE_DIR}/cmake/ZivoBundleVersion.cmake
    DEPENDS Zivo zivo-backend zivo_phone_page zivo_dictation_model ${ZIVO_DICTATION_MODEL_DIR}/zivo-dictation.lm.bin
            ${ZIVO_DICTATION_MODEL_DIR}/zivo-dictation.dict ${PROJECT_SOURCE_DIR}/cmake/ZivoBundleVersion.cmake
    COMMENT "Laying out the Zivo bundle"
    VERBATIM)
  add_custom_target(zivo_bundle ALL DEPENDS ${bundle}/bin/Zivo ${bundled}/zivo-backend ${bundle}/Resources/backend/VERSION
    ${dictation}/zivo-dictation.lm.bin ${dictation}/zivo-dictation.dict ${dictation}/zivo-voice.txt
    ${dictation}/zivo-letter-rules.txt)
endfunction()
