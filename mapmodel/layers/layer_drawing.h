// The drawing schemes of classified layers: feature by feature in each feature's own style,
// symbols that take their classification before they are drawn, and unclassified areas and
// lines drawn as a whole in the style of item 0 (lines: of every item, one stroke over another).
#pragma once

class CClassification;
class CDrawObserver;
class CGraphicsDevice;
class CMapLayer;

// Areas and lines of a classification of kind 1 or 2.
void DrawFeatureByFeature(CMapLayer& layer, CGraphicsDevice& device, CDrawObserver* observer, bool clip,
    const CClassification& classification);
// Picture symbols (the classified symbol) and font symbols (the classified style). Every
// feature takes its classification; without an observer none is drawn.
void DrawSymbolFeatures(CMapLayer& layer, CGraphicsDevice& device, CDrawObserver* observer, bool clip,
    const CClassification& classification, bool pictureSymbols);
void DrawUnclassifiedAreas(CMapLayer& layer, CGraphicsDevice& device, CDrawObserver* observer, bool clip,
    const CClassification& classification);
// Items from firstItem on; stops after a pass that left the observer's state set.
void DrawUnclassifiedLines(CMapLayer& layer, CGraphicsDevice& device, CDrawObserver* observer, bool clip,
    const CClassification& classification, int firstItem);
