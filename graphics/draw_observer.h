// CDrawObserver: the watcher of a drawing pass, asked before each layer, before each object and
// after each layer. State 2 stops the pass over the remaining layers.
#pragma once

class CGraphicLayer;
class CGraphicObject;

class CDrawObserver {
public:
    // What OnObject may answer besides ending the layer.
    static constexpr int kDraw = 0;
    static constexpr int kSkip = 3;
    // The state that stops the pass.
    static constexpr int kStop = 2;

    virtual ~CDrawObserver() = default;

    // 0 lets the layer draw; anything else skips it.
    virtual int BeforeLayer(CGraphicLayer& layer);
    // 0 draws the object, 3 skips it, anything else ends the layer at once.
    virtual int OnObject(CGraphicObject& object, CGraphicLayer& layer);
    // After the last object of a layer; the answer is not used.
    virtual int AfterLayer(CGraphicLayer& layer);

    int GetState() const { return state_; }
    void SetState(int state) { state_ = state; }

private:
    int state_ = 0;
};
