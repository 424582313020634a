# Fails when the released game holds a symbol of the test code: the recording
# and fake devices, the tests' content root and sound port, the runner's script
# reader and recorder, GoogleTest.
execute_process(COMMAND nm -C ${GAME} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm could not read ${GAME}")
endif()
# The game's own code is there to be seen: a stripped binary would prove nothing.
if(NOT symbols MATCHES "CSceneManager::Update")
  message(FATAL_ERROR "${GAME} shows no symbols of the game itself")
endif()
set(found "")
foreach(name CRecordingDevice CTestDevice CFakeDevice CTestContentRoot CRecordingSoundPort CInputScript CScriptRecorder "testing::")
  string(FIND "${symbols}" "${name}" at)
  if(NOT at EQUAL -1)
    list(APPEND found ${name})
  endif()
endforeach()
if(found)
  message(FATAL_ERROR "${GAME} carries test code: ${found}")
endif()
message(STATUS "${GAME}: no test code")
