// Small cairo helpers shared by the skin art drawings: canvases, colours, shapes and text.
#pragma once

#include <string>

#include <cairo.h>

#include "platform/CairoHolders.h"

namespace telvara::art {

struct Colour {
    double r = 0;
    double g = 0;
    double b = 0;
    double a = 1;
};

// A colour from 0xRRGGBB and an alpha.
Colour Hex(unsigned rgb, double alpha = 1.0);
// Mixes two colours: t = 0 gives a, t = 1 gives b.
Colour Mix(const Colour& a, const Colour& b, double t);

// A transparent canvas and its drawing context.
struct Canvas {
    Canvas(int width, int height);
    cairo_t* cr() const { return context.get(); }
    bool Save(const std::string& path) const;

    int width;
    int height;
    SurfacePtr surface;
    ContextPtr context;
};

void SetColour(cairo_t* cr, const Colour& c);
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
// A rectangle rounded at the top corners only, open to the bottom edge.
void TabShape(cairo_t* cr, double x, double y, double w, double h, double radius);
// A 1-pixel line on pixel centres, so that it stays crisp.
void HLine(cairo_t* cr, double x0, double x1, int y, const Colour& c);
void VLine(cairo_t* cr, int x, double y0, double y1, const Colour& c);

// Draws text with pango; returns its pixel width. (x, y) is the top-left of the text box.
int DrawText(cairo_t* cr, const std::string& text, const char* font, double x, double y, const Colour& c);
int TextWidth(const std::string& text, const char* font);

} // namespace telvara::art
