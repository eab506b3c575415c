/*
 * Reads the renderer name of the shared OpenGL context, and switches Qt Quick, which the engine
 * uses to draw, to software drawing when that name matches a known software rasterizer. A graphics
 * backend chosen through the environment wins, and nothing is probed then.
 */
#include "app/browser/SoftwareCompositing.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace vyn {

// Read on a surface of its own.
QByteArray SharedContextRenderer() {
  // Without a global share context there is nothing to read, and the empty name counts as
  // hardware.
  QOpenGLContext* shared = QOpenGLContext::globalShareContext();
  if (!shared) return {};
  QOffscreenSurface surface;
  surface.setFormat(shared->format());
  surface.create();
  // A context cannot be queried unless it is made current on a valid surface. If either step
  // fails, the result is empty.
  if (!surface.isValid() || !shared->makeCurrent(&surface)) return {};
  const auto* renderer =
      reinterpret_cast<const char*>(shared->functions()->glGetString(GL_RENDERER));
  // glGetString can return null. The null pointer becomes an empty name.
  QByteArray name(renderer ? renderer : "");
  shared->doneCurrent();
  return name;
}

bool IsSoftwareRenderer(const QByteArray& renderer) {
  const QByteArray name = renderer.toLower();
  // The match is on substrings and ignores case. For example, "llvmpipe (LLVM 15.0.7, 256 bits)"
  // counts as software.
  for (const char* software : {"llvmpipe", "softpipe", "software rasterizer", "swrast"}) {
    if (name.contains(software)) return true;
  }
  return false;
}

void ChooseCompositing() {
  if (qEnvironmentVariableIsSet("QT_QUICK_BACKEND") || qEnvironmentVariableIsSet("QSG_RHI_BACKEND"))
    return;
  if (!IsSoftwareRenderer(SharedContextRenderer())) return;
  // This must run before the first Quick window exists for the choice to take effect.
  QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
  // The engine then prints its whole set-up on every start, as if something had gone wrong.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
}

}  // namespace vyn
