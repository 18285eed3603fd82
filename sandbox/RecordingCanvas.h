#pragma once
// The canvas of one frame: every colour change and every text drawn becomes an output line.
#include <string>

#include "sandbox/Console.h"
#include "sdk/CanvasWrapper.h"

namespace sandbox {

class RecordingCanvas final : public CanvasBackend {
public:
    explicit RecordingCanvas(LineSink out) : out_(std::move(out)) {}

    void SetColor(unsigned char red, unsigned char green, unsigned char blue,
                  unsigned char alpha) override;  // "color R G B A"
    void SetPosition(Vector2 position) override;  // kept for the next text
    void DrawString(const std::string& text, float x_scale,
                    float y_scale) override;  // "draw X Y SX SY TEXT"

private:
    LineSink out_;
    Vector2 position_;
};

// printf's "%g" of the value, whatever the process locale.
std::string ScaleText(float value);

}  // namespace sandbox
