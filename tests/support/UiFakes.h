#pragma once
// Small stand-ins for the host, for the overlay and settings page suites: a canvas that records
// what is drawn, a game that counts the training-mode query, and a console that records writes
// as well as log lines.
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Halvaren.h"
#include "tests/support/FakeGame.h"
#include "tests/support/PluginOnFakes.h"
#include "tests/support/RecordingConsole.h"

namespace ui_test {

struct DrawnLine {
    int x;
    int y;
    std::string text;
    float x_scale;
    float y_scale;
    bool operator==(const DrawnLine&) const = default;
};
inline void PrintTo(const DrawnLine& line, std::ostream* out) {
    *out << "(" << line.x << ", " << line.y << ") \"" << line.text << "\" x" << line.x_scale << "/"
         << line.y_scale;
}

class RecordingCanvas : public CanvasBackend {
public:
    void SetColor(unsigned char r, unsigned char g, unsigned char b, unsigned char a) override {
        colors.push_back({r, g, b, a});
    }
    void SetPosition(Vector2 position) override { position_ = position; }
    void DrawString(const std::string& text, float x_scale, float y_scale) override {
        lines.push_back({position_.X, position_.Y, text, x_scale, y_scale});
    }

    std::vector<std::vector<int>> colors;  // every SetColor, as four values 0 to 255
    std::vector<DrawnLine> lines;          // every DrawString, at the position set before it

private:
    Vector2 position_{-1, -1};
};

// Counts the training-mode queries, the overlay's one question to the game each frame.
class CountingGame : public FakeGame {
public:
    int training_queries = 0;

    bool IsInCustomTraining() override {
        ++training_queries;
        return FakeGame::IsInCustomTraining();
    }
};

// Every variable exists; a write is recorded as "NAME=VALUE" with the form used ("int" or
// "float") and does not run callbacks, so the cached setting shows only what the page wrote.
class WriteRecordingConsole : public RecordingConsole {
public:
    std::vector<std::string> writes;

    CVarWrapper registerCvar(std::string name, std::string, std::string, bool, bool, float, bool,
                             float, bool) override {
        return getCvar(std::move(name));
    }
    CVarWrapper getCvar(std::string name) override {
        auto& cvar = cvars_[name];
        if (!cvar) cvar = std::make_unique<Variable>(*this, name);
        return CVarWrapper(cvar.get());
    }

private:
    class Variable : public CVarBackend {
    public:
        Variable(WriteRecordingConsole& console, std::string name)
            : console_(console), name_(std::move(name)) {}
        std::string GetName() override { return name_; }
        std::string GetStringValue() override { return {}; }
        bool GetBoolValue() override { return false; }
        int GetIntValue() override { return 0; }
        float GetFloatValue() override { return 0.0f; }
        void SetValue(int value) override {
            console_.writes.push_back(name_ + "=int " + std::to_string(value));
        }
        void SetValue(float value) override {
            console_.writes.push_back(name_ + "=float " + std::to_string(value));
        }
        void SetValue(const std::string& value) override {
            console_.writes.push_back(name_ + "=text " + value);
        }
        void AddOnValueChanged(CVarChangedCallback) override {}

    private:
        WriteRecordingConsole& console_;
        std::string name_;
    };
    std::map<std::string, std::unique_ptr<Variable>> cvars_;
};

// A plugin object as the host leaves it after onLoad, without running onLoad: cached settings
// at their initial values, both handles pointing at the fakes above.
using FakeHostedPlugin = PluginOnFakes<WriteRecordingConsole, CountingGame>;

}  // namespace ui_test
