# Build options of the feedback form. Set them at configure time, e.g.
#   cmake -B build -DPLUMORA_FEEDBACK_ENDPOINT=https://… -DPLUMORA_FEEDBACK_TOKEN=…
# They end up in a generated header inside the build folder only.
set(PLUMORA_FEEDBACK_ENDPOINT "" CACHE STRING "HTTPS address that receives feedback messages")
set(PLUMORA_FEEDBACK_TOKEN "" CACHE STRING "Token that every feedback message carries")
set(PLUMORA_BUILD_NUMBER "" CACHE STRING "Build number shown with the version in feedback messages")

function(plumora_feedback_escape out value)
    string(REPLACE "\\" "\\\\" value "${value}")
    string(REPLACE "\"" "\\\"" value "${value}")
    string(REPLACE "\n" "" value "${value}")
    set(${out} "${value}" PARENT_SCOPE)
endfunction()

function(plumora_feedback_options target)
    plumora_feedback_escape(PLUMORA_FEEDBACK_ENDPOINT_ESCAPED "${PLUMORA_FEEDBACK_ENDPOINT}")
    plumora_feedback_escape(PLUMORA_FEEDBACK_TOKEN_ESCAPED "${PLUMORA_FEEDBACK_TOKEN}")
    plumora_feedback_escape(PLUMORA_BUILD_NUMBER_ESCAPED "${PLUMORA_BUILD_NUMBER}")
    set(generated ${CMAKE_BINARY_DIR}/generated/onboarding)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/FeedbackBuildConfig.h.in
                   ${generated}/FeedbackBuildConfig.h @ONLY)
    target_include_directories(${target} PRIVATE ${generated})
endfunction()
