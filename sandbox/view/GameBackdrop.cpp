/*
 * Paints a stadium scene from coloured triangles alone, without textures. DrawGameBackdrop puts
 * the renderer and the scale factors in a View, then calls the drawing functions from back to
 * front, because later shapes cover earlier ones. The shapes all end in View's Triangles, and
 * Vertex is the one place where layout positions become pixels. PitchLeft and PitchRight give the
 * pitch, its stripes and its side lines the same perspective.
 */
#include <SDL.h>

#include <array>
#include <cmath>
#include <vector>

#include "sandbox/view/Rendering.h"

namespace sandbox {

namespace {

// Positions are laid out on a 1920 x 1080 view and scaled to the size asked for.
struct View {
    SDL_Renderer* renderer;
    // The two factors are independent, so a view of another shape stretches the scene: at 960 x
    // 1080, sx is 0.5 and sy is 1.
    float sx;
    float sy;

    SDL_Vertex Vertex(float x, float y, SDL_Color color) const {
        return {{x * sx, y * sy}, color, {0.0f, 0.0f}};
    }
    // Without an index list SDL takes the vertices three at a time, so callers must pass whole
    // triangles: Quad sends 6 vertices, Ellipse 432.
    void Triangles(const std::vector<SDL_Vertex>& vertices) const {
        SDL_RenderGeometry(renderer, nullptr, vertices.data(), static_cast<int>(vertices.size()),
                           nullptr, 0);
    }
    // A four-cornered shape, corners clockwise from the top left, shaded from its top edge's
    // colour to its bottom edge's.
    void Quad(std::array<SDL_FPoint, 4> at, SDL_Color top, SDL_Color bottom) const {
        const SDL_Vertex a = Vertex(at[0].x, at[0].y, top);
        const SDL_Vertex b = Vertex(at[1].x, at[1].y, top);
        const SDL_Vertex c = Vertex(at[2].x, at[2].y, bottom);
        const SDL_Vertex d = Vertex(at[3].x, at[3].y, bottom);
        // Both triangles share the diagonal from a to c, which leaves no gap, and SDL blends the
        // corner colours across them to make the shading.
        Triangles({a, b, c, a, c, d});
    }
    void Box(float left, float top, float right, float bottom, SDL_Color top_color,
             SDL_Color bottom_color) const {
        Quad({{{left, top}, {right, top}, {right, bottom}, {left, bottom}}}, top_color,
             bottom_color);
    }
    // An ellipse ring from radius (rx, ry) inwards by `width`; a width of rx fills it.
    void Ellipse(float cx, float cy, float rx, float ry, float width, SDL_Color color) const {
        constexpr int kSegments = 72;
        std::vector<SDL_Vertex> vertices;
        // The hole's size as a fraction of the outer radii, so the ring is thinner where the
        // radius is smaller: radii 330 and 95 with width 6 give 6 at the sides but about 1.7 at
        // top and bottom. When width equals rx the fraction is 0 and the inner points meet in the
        // centre.
        const float inner = 1.0f - width / rx;
        for (int i = 0; i < kSegments; ++i) {
            const float a0 = 2.0f * static_cast<float>(M_PI) * i / kSegments;
            const float a1 = 2.0f * static_cast<float>(M_PI) * (i + 1) / kSegments;
            const SDL_Vertex o0 = Vertex(cx + rx * std::cos(a0), cy + ry * std::sin(a0), color);
            const SDL_Vertex o1 = Vertex(cx + rx * std::cos(a1), cy + ry * std::sin(a1), color);
            const SDL_Vertex i0 =
                Vertex(cx + inner * rx * std::cos(a0), cy + inner * ry * std::sin(a0), color);
            const SDL_Vertex i1 =
                Vertex(cx + inner * rx * std::cos(a1), cy + inner * ry * std::sin(a1), color);
            vertices.insert(vertices.end(), {o0, o1, i1, o0, i1, i0});
        }
        Triangles(vertices);
    }
    // The width is measured horizontally, which suits upright and slanting lines. A level line
    // would have no height and vanish, so level ones are drawn with Box.
    void Line(float x0, float y0, float x1, float y1, float width, SDL_Color color) const {
        Quad({{{x0 - width / 2, y0},
               {x0 + width / 2, y0},
               {x1 + width / 2, y1},
               {x1 - width / 2, y1}}},
             color, color);
    }
};

constexpr float kHorizon = 430.0f;  // where the pitch meets the stands

// The pitch seen from behind the car: its sides run from the far goal line to the view's
// bottom corners and beyond.
float PitchLeft(float y) {
    // Falls in a straight line from 300 at the horizon to -700 at y 1080. At y 700 it is 300 - 270
    // * 1000 / 650, about -115, so the halfway line already runs past the view's edge.
    return 300.0f - (y - kHorizon) * (300.0f + 700.0f) / (1080.0f - kHorizon);
}
float PitchRight(float y) {
    return 1920.0f - PitchLeft(y);
}

void DrawSkyAndStands(const View& view) {
    view.Box(0, 0, 1920, 330, {14, 22, 48, 255}, {46, 70, 120, 255});
    for (float x : {240.0f, 1680.0f}) {  // floodlights
        view.Ellipse(x, 90, 90, 40, 90, {70, 90, 140, 255});
        view.Ellipse(x, 90, 40, 16, 40, {235, 240, 255, 255});
    }
    view.Box(0, 300, 1920, kHorizon, {32, 36, 52, 255}, {52, 56, 74, 255});
    for (int row = 0; row < 5; ++row) {  // rows of seats
        // Rows start at 312, 335, 358, 381 and 404; the last ends at 412, just above the wall at
        // 418.
        const float y = 312.0f + row * 23.0f;
        view.Box(0, y, 1920, y + 8, {70, 74, 96, 255}, {70, 74, 96, 255});
    }
    view.Box(0, kHorizon - 12, 1920, kHorizon, {24, 26, 36, 255}, {24, 26, 36, 255});  // wall
}

void DrawPitch(const View& view) {
    const SDL_Color far_green = {40, 104, 52, 255};
    const SDL_Color near_green = {58, 138, 66, 255};
    view.Box(0, kHorizon, 1920, 1080, {30, 74, 40, 255}, {40, 98, 50, 255});  // beyond the lines
    view.Quad({{{PitchLeft(kHorizon), kHorizon},
                {PitchRight(kHorizon), kHorizon},
                {PitchRight(1080), 1080},
                {PitchLeft(1080), 1080}}},
              far_green, near_green);
    // Mowing stripes, wider as they come closer.
    const SDL_Color stripe = {0, 0, 0, 28};
    // The step uses the old depth before growing it, so each gap is as deep as the stripe above
    // it: 450 to 474 is striped, 474 to 498 is bare, and the next stripe is 32.4 deep.
    for (float y = kHorizon + 20.0f, depth = 24.0f; y < 1080.0f; y += 2 * depth, depth *= 1.35f) {
        const float bottom = std::min(y + depth, 1080.0f);
        view.Quad({{{PitchLeft(y), y},
                    {PitchRight(y), y},
                    {PitchRight(bottom), bottom},
                    {PitchLeft(bottom), bottom}}},
                  stripe, stripe);
    }
    const SDL_Color chalk = {225, 235, 225, 255};
    view.Line(PitchLeft(kHorizon), kHorizon, PitchLeft(1080), 1080, 5, chalk);
    view.Line(PitchRight(kHorizon), kHorizon, PitchRight(1080), 1080, 5, chalk);
    view.Box(PitchLeft(kHorizon), kHorizon, PitchRight(kHorizon), kHorizon + 3, chalk, chalk);
    view.Box(PitchLeft(700), 698, PitchRight(700), 704, chalk, chalk);  // the halfway line
    view.Ellipse(960, 701, 330, 95, 6, chalk);                          // the centre circle
}

void DrawGoal(const View& view) {
    const SDL_Color net = {190, 200, 215, 70};
    for (float x = 830.0f; x <= 1090.0f; x += 20.0f) view.Line(x, 358, x, kHorizon, 2, net);
    for (float y = 362.0f; y < kHorizon; y += 14.0f) view.Box(830, y, 1090, y + 2, net, net);
    // The frame comes after the net so that it covers the outer edges of the strands.
    const SDL_Color post = {245, 130, 40, 255};  // the far goal is the orange team's
    view.Box(822, 350, 1098, 358, post, post);
    view.Box(822, 350, 830, kHorizon, post, post);
    view.Box(1090, 350, 1098, kHorizon, post, post);
}

void DrawBallAndCar(const View& view) {
    view.Ellipse(1030, 612, 40, 10, 40, {20, 50, 24, 120});  // the ball's shadow
    view.Ellipse(1030, 560, 44, 44, 44, {200, 204, 210, 255});
    // The highlight must stay inside the ball: its centre is about 15.6 from the ball's, and with
    // its radius of 26 it reaches 41.6 of 44.
    view.Ellipse(1020, 548, 26, 26, 26, {236, 238, 242, 255});
    // The player's car, seen from behind.
    view.Ellipse(960, 1020, 190, 26, 190, {12, 30, 14, 150});
    // The body box painted later covers the inner part of the wheels, leaving 15 units visible at
    // the outside and below.
    view.Box(800, 930, 840, 1015, {20, 20, 24, 255}, {12, 12, 14, 255});  // wheels
    view.Box(1080, 930, 1120, 1015, {20, 20, 24, 255}, {12, 12, 14, 255});
    view.Quad({{{860, 860}, {1060, 860}, {1100, 920}, {820, 920}}}, {30, 70, 170, 255},
              {24, 56, 140, 255});
    view.Quad({{{880, 870}, {1040, 870}, {1070, 912}, {850, 912}}}, {120, 170, 220, 255},
              {70, 110, 160, 255});  // rear window
    view.Box(815, 920, 1105, 1000, {36, 84, 196, 255}, {22, 52, 130, 255});
    view.Box(830, 940, 880, 956, {230, 40, 40, 255}, {180, 20, 20, 255});  // tail lights
    view.Box(1040, 940, 1090, 956, {230, 40, 40, 255}, {180, 20, 20, 255});
}

void DrawBoostMeter(const View& view) {
    view.Ellipse(1770, 930, 110, 110, 110, {10, 12, 20, 170});
    // The ring spans radii 86 to 100, inside the dark disc of 110, which shows through as a rim.
    view.Ellipse(1770, 930, 100, 100, 14, {245, 170, 40, 255});
}

}  // namespace

void DrawGameBackdrop(SDL_Renderer* renderer, int width, int height) {
    // The float divisors matter: 1280 / 1920 in integers would be 0 and collapse the scene.
    const View view{renderer, width / 1920.0f, height / 1080.0f};
    // Shapes without a texture follow the renderer's draw blend mode; without blending, the
    // stripes with alpha 28 would come out solid black.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    DrawSkyAndStands(view);
    DrawPitch(view);
    DrawGoal(view);
    DrawBallAndCar(view);
    DrawBoostMeter(view);
}

}  // namespace sandbox
