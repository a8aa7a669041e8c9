#pragma once

#include <QColor>
#include <cstdint>
#include <memory>
#include <vector>

namespace layerscope {

class Toolpath;

// The printed lines of a toolpath in one vertex buffer on the graphics card:
// what T0 prints, then what T1 prints, each in layer order, so that the
// layers below the shown one and the shown one are one draw call each per
// extruder. The buffer is filled once, in the first frame after the toolpath
// is set. Every call needs the view's context current.
class ToolpathRenderer {
public:
    ToolpathRenderer();
    ~ToolpathRenderer();

    void setToolpath(std::shared_ptr<const Toolpath> toolpath);
    // Draws the layers up to `layer`: the ones below dimmed, `layer` itself
    // bright and wider. colors[e] is the colour of what extruder e prints.
    void draw(int layer, const QColor colors[2]);
    // Frees the buffer; the next draw fills it again.
    void release();

private:
    void upload();

    std::shared_ptr<const Toolpath> toolpath_;
    bool uploaded_ = false;
    unsigned buffer_ = 0;
    // Per extruder: the first line of every layer within the extruder's
    // lines, and one past the last.
    std::vector<uint32_t> layerStart_[2];
    // Where each extruder's lines begin in the buffer.
    size_t extruderStart_[2] = {0, 0};
};

}  // namespace layerscope
