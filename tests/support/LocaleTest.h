#pragma once
// The process locale set for one test, and tests run once per locale the format must not
// depend on.
#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// The process locale, C and C++ alike, for one test. A locale the machine lacks leaves the
// process as it was and reports false from ok().
class ScopedProcessLocale {
public:
    explicit ScopedProcessLocale(const std::string& name)
        : previous_c_(std::setlocale(LC_ALL, nullptr)), previous_cpp_() {
        if (std::setlocale(LC_ALL, name.c_str()) == nullptr) return;
        try {
            std::locale::global(std::locale(name));
            ok_ = true;
        } catch (const std::runtime_error&) {
#if defined(_WIN32)
            ok_ = true;  // MinGW's C++ library has only "C": the C runtime's locale is what changes
#else
            std::setlocale(LC_ALL, previous_c_.c_str());
#endif
        }
    }
    ~ScopedProcessLocale() {
        if (!ok_) return;
        std::locale::global(previous_cpp_);
        std::setlocale(LC_ALL, previous_c_.c_str());
    }
    bool ok() const {
        return ok_;
    }

private:
    std::string previous_c_;
    std::locale previous_cpp_;
    bool ok_ = false;
};

// A test run once per process locale: "C", and one whose decimal point is a comma. Skips with a
// message when the machine lacks the locale.
class LocaleTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        locale_ = std::make_unique<ScopedProcessLocale>(GetParam());
        if (!locale_->ok()) {
            GTEST_SKIP() << "locale " << GetParam()
                         << " is not generated here; scripts/setup-locale.sh generates it";
        }
    }
    void TearDown() override { locale_.reset(); }

private:
    std::unique_ptr<ScopedProcessLocale> locale_;
};

#if defined(_WIN32)
inline const auto kLocalesUnderTest = ::testing::Values("C", "German_Germany.1252");
#else
inline const auto kLocalesUnderTest = ::testing::Values("C", "de_DE.UTF-8");
#endif
inline std::string LocaleTestName(const ::testing::TestParamInfo<const char*>& info) {
    return std::string(info.param) == "C" ? "C" : "DecimalComma";
}
