/*
 * Turns a class number and an element id into the element's name by way of constant tables, one
 * for each class. CgmElementName uses the class number as an index into kClasses to pick a table,
 * then searches that table from front to back for the id. The order of the tables in kClasses
 * therefore carries meaning, while the rows of a table may stand in any order as long as their ids
 * differ. The tables are built at compile time and never change, so lookups need no set-up and
 * share no mutable state.
 */
#include "graphics/cgm/cgm_element_names.h"

#include "graphics/cgm/cgm_elements.h"

#include <array>
#include <span>

namespace {

// One row of a class table. The row does not hold its class, which follows only from the place of
// its table in kClasses, so a row put in the wrong table answers for the wrong class.
struct NamedElement {
    // Compared for equality and not used as an index, so the ids of a class may have gaps.
    int id;
    // Points to a string literal, so a caller may keep the returned pointer for the whole run and
    // must not free it.
    const char* name;
};

// Class 0, the first table in kClasses. NO-OP is a row like the others, so looking it up gives a
// name and not null.
constexpr NamedElement kDelimiters[] = {{kCgmNoOp, "NO-OP"}, {kCgmBeginMetafile, "BEGIN METAFILE"},
    {kCgmEndMetafile, "END METAFILE"}, {kCgmBeginPicture, "BEGIN PICTURE"},
    {kCgmBeginPictureBody, "BEGIN PICTURE BODY"}, {kCgmEndPicture, "END PICTURE"},
    {kCgmBeginSegment, "BEGIN SEGMENT"}, {kCgmEndSegment, "END SEGMENT"}, {kCgmBeginFigure, "BEGIN FIGURE"},
    {kCgmEndFigure, "END FIGURE"}, {kCgmBeginProtectionRegion, "BEGIN PROTECTION REGION"},
    {kCgmEndProtectionRegion, "END PROTECTION REGION"}, {kCgmBeginCompoundLine, "BEGIN COMPOUND LINE"},
    {kCgmEndCompoundLine, "END COMPOUND LINE"}, {kCgmBeginCompoundTextPath, "BEGIN COMPOUND TEXT PATH"},
    {kCgmEndCompoundTextPath, "END COMPOUND TEXT PATH"}, {kCgmBeginTileArray, "BEGIN TILE ARRAY"},
    {kCgmEndTileArray, "END TILE ARRAY"}, {kCgmBeginApplicationStructure, "BEGIN APPLICATION STRUCTURE"},
    {kCgmBeginApplicationStructureBody, "BEGIN APPLICATION STRUCTURE BODY"},
    {kCgmEndApplicationStructure, "END APPLICATION STRUCTURE"}};

// Class 1. A row added here is found without any other change, because the span in kClasses takes
// its length from the array.
constexpr NamedElement kMetafileDescriptors[] = {{kCgmMetafileVersion, "METAFILE VERSION"},
    {kCgmMetafileDescription, "METAFILE DESCRIPTION"}, {kCgmVdcType, "VDC TYPE"},
    {kCgmIntegerPrecision, "INTEGER PRECISION"}, {kCgmRealPrecision, "REAL PRECISION"},
    {kCgmIndexPrecision, "INDEX PRECISION"}, {kCgmColorPrecision, "COLOUR PRECISION"},
    {kCgmColorIndexPrecision, "COLOUR INDEX PRECISION"}, {kCgmMaximumColorIndex, "MAXIMUM COLOUR INDEX"},
    {kCgmColorValueExtent, "COLOUR VALUE EXTENT"}, {kCgmMetafileElementList, "METAFILE ELEMENT LIST"},
    {kCgmMetafileDefaultsReplacement, "METAFILE DEFAULTS REPLACEMENT"}, {kCgmFontList, "FONT LIST"},
    {kCgmCharacterSetList, "CHARACTER SET LIST"},
    {kCgmCharacterCodingAnnouncer, "CHARACTER CODING ANNOUNCER"}, {kCgmNamePrecision, "NAME PRECISION"},
    {kCgmMaximumVdcExtent, "MAXIMUM VDC EXTENT"}, {kCgmSegmentPriorityExtent, "SEGMENT PRIORITY EXTENT"},
    {kCgmColorModel, "COLOUR MODEL"}, {kCgmColorCalibration, "COLOUR CALIBRATION"},
    {kCgmFontProperties, "FONT PROPERTIES"}, {kCgmGlyphMapping, "GLYPH MAPPING"},
    {kCgmSymbolLibraryList, "SYMBOL LIBRARY LIST"}, {kCgmPictureDirectory, "PICTURE DIRECTORY"}};

// Class 2. The names keep the standard's spelling COLOUR although the constants are spelled Color,
// so code that compares names has to use the former.
constexpr NamedElement kPictureDescriptors[] = {{kCgmScalingMode, "SCALING MODE"},
    {kCgmColorSelectionMode, "COLOUR SELECTION MODE"}, {kCgmLineWidthMode, "LINE WIDTH MODE"},
    {kCgmMarkerSizeMode, "MARKER SIZE MODE"}, {kCgmEdgeWidthMode, "EDGE WIDTH MODE"},
    {kCgmVdcExtent, "VDC EXTENT"}, {kCgmBackgroundColor, "BACKGROUND COLOUR"},
    {kCgmDeviceViewport, "DEVICE VIEWPORT"}, {kCgmDeviceViewportMode, "DEVICE VIEWPORT MODE"},
    {kCgmDeviceViewportMapping, "DEVICE VIEWPORT MAPPING"}, {kCgmLineRepresentation, "LINE REPRESENTATION"},
    {kCgmMarkerRepresentation, "MARKER REPRESENTATION"}, {kCgmTextRepresentation, "TEXT REPRESENTATION"},
    {kCgmFillRepresentation, "FILL REPRESENTATION"}, {kCgmEdgeRepresentation, "EDGE REPRESENTATION"},
    {kCgmInteriorStyleMode, "INTERIOR STYLE MODE"},
    {kCgmLineAndEdgeTypeDefinition, "LINE AND EDGE TYPE DEFINITION"},
    {kCgmHatchStyleDefinition, "HATCH STYLE DEFINITION"},
    {kCgmGeometricPatternDefinition, "GEOMETRIC PATTERN DEFINITION"},
    {kCgmApplicationStructureDirectory, "APPLICATION STRUCTURE DIRECTORY"}};

// Class 3. TRANSPARENCY has id 4, for example: the search passes the three rows before it and
// returns the name from the fourth.
constexpr NamedElement kControls[] = {{kCgmVdcIntegerPrecision, "VDC INTEGER PRECISION"},
    {kCgmVdcRealPrecision, "VDC REAL PRECISION"}, {kCgmAuxiliaryColor, "AUXILIARY COLOUR"},
    {kCgmTransparency, "TRANSPARENCY"}, {kCgmClipRectangle, "CLIP RECTANGLE"},
    {kCgmClipIndicator, "CLIP INDICATOR"}, {kCgmLineClippingMode, "LINE CLIPPING MODE"},
    {kCgmMarkerClippingMode, "MARKER CLIPPING MODE"}, {kCgmEdgeClippingMode, "EDGE CLIPPING MODE"},
    {kCgmNewRegion, "NEW REGION"}, {kCgmSavePrimitiveContext, "SAVE PRIMITIVE CONTEXT"},
    {kCgmRestorePrimitiveContext, "RESTORE PRIMITIVE CONTEXT"},
    {kCgmProtectionRegionIndicator, "PROTECTION REGION INDICATOR"},
    {kCgmGeneralizedTextPathMode, "GENERALIZED TEXT PATH MODE"}, {kCgmMitreLimit, "MITRE LIMIT"},
    {kCgmTransparentCellColor, "TRANSPARENT CELL COLOUR"}};

// Class 4. For class 4, id 1 the lookup takes the fifth span of kClasses and stops at the first
// row here, returning "POLYLINE".
constexpr NamedElement kPrimitives[]
    = {{kCgmPolyline, "POLYLINE"}, {kCgmDisjointPolyline, "DISJOINT POLYLINE"},
        {kCgmPolymarker, "POLYMARKER"}, {kCgmText, "TEXT"}, {kCgmRestrictedText, "RESTRICTED TEXT"},
        {kCgmAppendText, "APPEND TEXT"}, {kCgmPolygon, "POLYGON"}, {kCgmPolygonSet, "POLYGON SET"},
        {kCgmCellArray, "CELL ARRAY"}, {kCgmGeneralizedDrawingPrimitive, "GENERALIZED DRAWING PRIMITIVE"},
        {kCgmRectangle, "RECTANGLE"}, {kCgmCircle, "CIRCLE"}, {kCgmCircularArc3Point, "CIRCULAR ARC 3 POINT"},
        {kCgmCircularArc3PointClose, "CIRCULAR ARC 3 POINT CLOSE"},
        {kCgmCircularArcCentre, "CIRCULAR ARC CENTRE"},
        {kCgmCircularArcCentreClose, "CIRCULAR ARC CENTRE CLOSE"}, {kCgmEllipse, "ELLIPSE"},
        {kCgmEllipticalArc, "ELLIPTICAL ARC"}, {kCgmEllipticalArcClose, "ELLIPTICAL ARC CLOSE"},
        {kCgmCircularArcCentreReversed, "CIRCULAR ARC CENTRE REVERSED"},
        {kCgmConnectingEdge, "CONNECTING EDGE"}, {kCgmHyperbolicArc, "HYPERBOLIC ARC"},
        {kCgmParabolicArc, "PARABOLIC ARC"}, {kCgmNonUniformBSpline, "NON-UNIFORM B-SPLINE"},
        {kCgmNonUniformRationalBSpline, "NON-UNIFORM RATIONAL B-SPLINE"}, {kCgmPolybezier, "POLYBEZIER"},
        {kCgmPolysymbol, "POLYSYMBOL"}, {kCgmBitonalTile, "BITONAL TILE"}, {kCgmTile, "TILE"}};

// Class 5, the longest table, so an id that is missing here costs the most comparisons of any
// lookup.
constexpr NamedElement kAttributes[]
    = {{kCgmLineBundleIndex, "LINE BUNDLE INDEX"}, {kCgmLineType, "LINE TYPE"}, {kCgmLineWidth, "LINE WIDTH"},
        {kCgmLineColor, "LINE COLOUR"}, {kCgmMarkerBundleIndex, "MARKER BUNDLE INDEX"},
        {kCgmMarkerType, "MARKER TYPE"}, {kCgmMarkerSize, "MARKER SIZE"}, {kCgmMarkerColor, "MARKER COLOUR"},
        {kCgmTextBundleIndex, "TEXT BUNDLE INDEX"}, {kCgmTextFontIndex, "TEXT FONT INDEX"},
        {kCgmTextPrecision, "TEXT PRECISION"}, {kCgmCharacterExpansionFactor, "CHARACTER EXPANSION FACTOR"},
        {kCgmCharacterSpacing, "CHARACTER SPACING"}, {kCgmTextColor, "TEXT COLOUR"},
        {kCgmCharacterHeight, "CHARACTER HEIGHT"}, {kCgmCharacterOrientation, "CHARACTER ORIENTATION"},
        {kCgmTextPath, "TEXT PATH"}, {kCgmTextAlignment, "TEXT ALIGNMENT"},
        {kCgmCharacterSetIndex, "CHARACTER SET INDEX"},
        {kCgmAlternateCharacterSetIndex, "ALTERNATE CHARACTER SET INDEX"},
        {kCgmFillBundleIndex, "FILL BUNDLE INDEX"}, {kCgmInteriorStyle, "INTERIOR STYLE"},
        {kCgmFillColor, "FILL COLOUR"}, {kCgmHatchIndex, "HATCH INDEX"}, {kCgmPatternIndex, "PATTERN INDEX"},
        {kCgmEdgeBundleIndex, "EDGE BUNDLE INDEX"}, {kCgmEdgeType, "EDGE TYPE"},
        {kCgmEdgeWidth, "EDGE WIDTH"}, {kCgmEdgeColor, "EDGE COLOUR"},
        {kCgmEdgeVisibility, "EDGE VISIBILITY"}, {kCgmFillReferencePoint, "FILL REFERENCE POINT"},
        {kCgmPatternTable, "PATTERN TABLE"}, {kCgmPatternSize, "PATTERN SIZE"},
        {kCgmColorTable, "COLOUR TABLE"}, {kCgmAspectSourceFlags, "ASPECT SOURCE FLAGS"},
        {kCgmPickIdentifier, "PICK IDENTIFIER"}, {kCgmLineCap, "LINE CAP"}, {kCgmLineJoin, "LINE JOIN"},
        {kCgmLineTypeContinuation, "LINE TYPE CONTINUATION"},
        {kCgmLineTypeInitialOffset, "LINE TYPE INITIAL OFFSET"}, {kCgmTextScoreType, "TEXT SCORE TYPE"},
        {kCgmRestrictedTextType, "RESTRICTED TEXT TYPE"}, {kCgmInterpolatedInterior, "INTERPOLATED INTERIOR"},
        {kCgmEdgeCap, "EDGE CAP"}, {kCgmEdgeJoin, "EDGE JOIN"},
        {kCgmEdgeTypeContinuation, "EDGE TYPE CONTINUATION"},
        {kCgmEdgeTypeInitialOffset, "EDGE TYPE INITIAL OFFSET"},
        {kCgmSymbolLibraryIndex, "SYMBOL LIBRARY INDEX"}, {kCgmSymbolColor, "SYMBOL COLOUR"},
        {kCgmSymbolSize, "SYMBOL SIZE"}, {kCgmSymbolOrientation, "SYMBOL ORIENTATION"}};

// Class 6. Even a single row is kept as an array, because kClasses holds spans and the search
// treats every class alike.
constexpr NamedElement kEscapes[] = {{kCgmEscape, "ESCAPE"}};
// Class 7.
constexpr NamedElement kExternals[] = {{kCgmMessage, "MESSAGE"}, {kCgmApplicationData, "APPLICATION DATA"}};
// Class 8.
constexpr NamedElement kSegmentControls[] = {{kCgmCopySegment, "COPY SEGMENT"},
    {kCgmInheritanceFilter, "INHERITANCE FILTER"}, {kCgmClipInheritance, "CLIP INHERITANCE"},
    {kCgmSegmentTransformation, "SEGMENT TRANSFORMATION"}, {kCgmSegmentHighlighting, "SEGMENT HIGHLIGHTING"},
    {kCgmSegmentDisplayPriority, "SEGMENT DISPLAY PRIORITY"},
    {kCgmSegmentPickPriority, "SEGMENT PICK PRIORITY"}};
// Class 9, the last table, whose place must match kCgmApplicationStructureClass.
constexpr NamedElement kApplicationStructures[]
    = {{kCgmApplicationStructureAttribute, "APPLICATION STRUCTURE ATTRIBUTE"}};

// By class, in the order of the class numbers.
constexpr std::array<std::span<const NamedElement>, 10> kClasses
    = {kDelimiters, kMetafileDescriptors, kPictureDescriptors, kControls, kPrimitives, kAttributes, kEscapes,
        kExternals, kSegmentControls, kApplicationStructures};
// Ties the number of tables to the constant of the last class: with ten tables that constant has
// to be 9, or the build stops. Only the count is compared, so the order of the tables must be kept
// by hand.
static_assert(kCgmApplicationStructureClass + 1 == kClasses.size());

} // namespace

// Returns null both for a class without a table and for an id its table does not list, so a caller
// must test the result before printing it.
const char* CgmElementName(int elementClass, int id)
{
    // The negative test comes first, so that the cast to size_t sees only values it leaves
    // unchanged. Classes 10 to 15 fit in the four class bits of an element header but have no
    // table, and they end here too.
    if (elementClass < 0 || size_t(elementClass) >= kClasses.size())
        return nullptr;
    // A plain linear search in which the first match wins: if an id stood in a table twice, the
    // later row would never be returned.
    for (const NamedElement& element : kClasses[size_t(elementClass)])
        if (element.id == id)
            return element.name;
    // The class is known but the id is not among its rows.
    return nullptr;
}
