#pragma once

class Element;

// Whether the element or a shown part of it lies under the point, for the
// wheel: a wheel turned over a window's drawn surface belongs to it. The
// ignored element and what lies in it do not count.
bool wheelSurfaceContains(const Element* element, int px, int py, const Element* ignored);
