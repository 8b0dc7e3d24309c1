// Checking and answering the message box a test expects.
#pragma once

#include "backend/headless/harness.h"

#include <gtest/gtest.h>

#include <string>

namespace support {

// The box up now says `text`: it is answered with `answer` (IDOK, IDYES, ...). Fails, and
// answers nothing, when no box or another box is up.
inline ::testing::AssertionResult AnswerBox(vx::test::Harness& h, const std::string& text,
                                            int answer = IDOK) {
    const vx::test::BoxRecord* box = h.openBox();
    if (!box) {
        return ::testing::AssertionFailure() << "no box is up; expected \"" << text << "\"";
    }
    if (box->text != text) {
        return ::testing::AssertionFailure()
               << "the box says \"" << box->text << "\"; expected \"" << text << "\"";
    }
    h.answerBox(answer);
    return ::testing::AssertionSuccess();
}

} // namespace support
