// The test process's error stream, captured (with the test framework's
// capture) from the object's making until take(). The capture also ends, and
// its file in the temporary folder goes, when an assertion leaves the test
// before take(): a capture left open would keep the file and the stream.
#pragma once

#include <gtest/gtest.h>

#include <string>

class CapturedErrors {
public:
    CapturedErrors() { testing::internal::CaptureStderr(); }
    ~CapturedErrors()
    {
        if (!taken_)
            testing::internal::GetCapturedStderr();
    }
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;

    // What was written since the capture began; the capture ends.
    std::string take()
    {
        taken_ = true;
        return testing::internal::GetCapturedStderr();
    }

private:
    bool taken_ = false;
};
