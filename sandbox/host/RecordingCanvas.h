#pragma once
// The canvas of one frame: every colour change and every text drawn becomes an output line, and
// the texts are kept, so that a picture of the frame comes from the same calls as its lines.
#include <string>
#include <vector>

#include "sandbox/host/Console.h"
#include "sdk/CanvasWrapper.h"

namespace sandbox {

struct CanvasColor {
    unsigned char red = 255;  // a canvas starts out drawing in opaque white
    unsigned char green = 255;
    unsigned char blue = 255;
    unsigned char alpha = 255;
};

// One DrawString, with the position and colour in force when it was called.
struct CanvasText {
    Vector2 position;
    float x_scale = 1.0f;
    float y_scale = 1.0f;
    CanvasColor color;
    std::string text;
};

class RecordingCanvas final : public CanvasBackend {
public:
    explicit RecordingCanvas(LineSink out) : out_(std::move(out)) {}

    void SetColor(unsigned char red, unsigned char green, unsigned char blue,
                  unsigned char alpha) override;  // "color R G B A"
    void SetPosition(Vector2 position) override;  // kept for the next text
    void DrawString(const std::string& text, float x_scale,
                    float y_scale) override;  // "draw X Y SX SY TEXT"

    const std::vector<CanvasText>& texts() const { return texts_; }  // in the order drawn

private:
    LineSink out_;
    Vector2 position_;
    CanvasColor color_;
    std::vector<CanvasText> texts_;
};

// printf's "%g" of the value, whatever the process locale.
std::string ScaleText(float value);

}  // namespace sandbox
