#pragma once
// The 2D canvas a drawable paints on, valid for one call of the drawable.
#include <string>

#include "sdk/SdkExport.h"

struct Vector2 {
    int X = 0;
    int Y = 0;
};

// What the host implements behind a canvas.
class HOSTSDK_CLASS CanvasBackend {
public:
    virtual void SetColor(unsigned char red, unsigned char green, unsigned char blue,
                          unsigned char alpha) = 0;
    virtual void SetPosition(Vector2 position) = 0;
    virtual void DrawString(const std::string& text, float x_scale, float y_scale) = 0;

protected:
    ~CanvasBackend() = default;
};

class CanvasWrapper {
public:
    explicit CanvasWrapper(CanvasBackend* backend) : backend_(backend) {}

    void SetColor(char red, char green, char blue, char alpha) {  // colour of following text
        backend_->SetColor(static_cast<unsigned char>(red), static_cast<unsigned char>(green),
                           static_cast<unsigned char>(blue), static_cast<unsigned char>(alpha));
    }
    void SetPosition(Vector2 position) { backend_->SetPosition(position); }  // next text's start
    void DrawString(std::string text, float x_scale, float y_scale) {
        backend_->DrawString(text, x_scale, y_scale);
    }

private:
    CanvasBackend* backend_;
};
