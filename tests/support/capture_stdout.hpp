#pragma once
// Collects what the code under test writes to standard output and standard error.

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace brakken::test_support {

class CaptureStdout {
public:
    CaptureStdout() : old_out_(std::cout.rdbuf(out_.rdbuf())), old_err_(std::cerr.rdbuf(err_.rdbuf())) {}
    ~CaptureStdout() {
        std::cout.rdbuf(old_out_);
        std::cerr.rdbuf(old_err_);
    }
    CaptureStdout(const CaptureStdout&) = delete;
    CaptureStdout& operator=(const CaptureStdout&) = delete;

    std::string out() const { return out_.str(); }
    std::string err() const { return err_.str(); }
    // Standard output split at line breaks (a final empty piece dropped).
    std::vector<std::string> lines() const {
        std::vector<std::string> result;
        std::string text = out_.str(), line;
        std::istringstream in(text);
        while (std::getline(in, line)) result.push_back(line);
        return result;
    }

private:
    std::stringstream out_, err_;
    std::streambuf* old_out_;
    std::streambuf* old_err_;
};

}  // namespace brakken::test_support
