#pragma once
// Where OpenGL is only a software rasterizer (no graphics processor, a virtual machine, a remote
// or virtual display), the engine's GPU path draws every page and recomposes the whole window
// through that rasterizer, each time any of the window's own widgets repaints. Its software
// compositor does the same work in a fraction of the time: ChooseCompositing() picks it there,
// once the application object exists and before the engine starts. What the user or the system
// sets in QT_QUICK_BACKEND or QSG_RHI_BACKEND is left as it is.

class QByteArray;

namespace vyn {

// Whether an OpenGL renderer string names one of Mesa's software rasterizers.
bool IsSoftwareRenderer(const QByteArray& renderer);

// The renderer string of the OpenGL context the engine shares; empty without one.
QByteArray SharedContextRenderer();

void ChooseCompositing();

}  // namespace vyn
