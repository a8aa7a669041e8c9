#pragma once

// Something drawn into the editor view after the build plate, such as a cut
// plane. The assembly scene holds renderables by weak reference only: the
// one who adds a renderable keeps it alive for as long as it should show.
class Renderable {
public:
    virtual ~Renderable() = default;
    // Draws in the current OpenGL context, with the camera set up.
    virtual void render() = 0;
};
