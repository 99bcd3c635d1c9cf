// What the enhanced and the Windows metafile players share: the step of playing one record
// (the drawing state it plays into, the sink of its operations and the operation it fills, with
// the conversion of its geometry to device coordinates), and the table of record kinds that
// each player dispatches from, one row per kind it plays.
#pragma once

#include "mapmodel/metafile/metafile_drawing_state.h"
#include "mapmodel/metafile/metafile_operation.h"

#include <array>
#include <cstddef>
#include <string>

class CMetafilePlayStep {
public:
    // The operation is the player's, reused from record to record, so that playing allocates
    // only while its buffers grow.
    CMetafilePlayStep(
        MetafileOperation& operation, CMetafileDrawingState& state, CMetafileOperationSink& sink)
        : operation_(operation)
        , state_(state)
        , sink_(sink)
    {
    }

    // Hands the operation, as filled, to the sink.
    MetafilePlayResult Emit(MetafileOperationKind kind)
    {
        operation_.kind = kind;
        sink_.OnOperation(operation_, state_);
        return MetafilePlayResult::kPlayed;
    }
    MetafilePlayResult SaveState()
    {
        state_.SaveState();
        return MetafilePlayResult::kPlayed;
    }

protected:
    // Replaces the operation's points by the record's, converted.
    void SetDevicePoints(const MetafilePoints& points)
    {
        operation_.points.clear();
        AppendDevicePoints(points);
    }
    void AppendDevicePoints(const MetafilePoints& points)
    {
        for (size_t i = 0; i < points.count; ++i)
            operation_.points.push_back(state_.ToDevice(points.At(i)));
    }
    void SetDeviceBox(LogicalPoint corner0, LogicalPoint corner1)
    {
        operation_.corner0 = state_.ToDevice(corner0);
        operation_.corner1 = state_.ToDevice(corner1);
    }
    // A line from the current position to the point, which becomes the current position.
    MetafilePlayResult EmitLineTo(LogicalPoint to)
    {
        operation_.points.clear();
        operation_.points.push_back(state_.ToDevice(state_.GetPosition()));
        operation_.points.push_back(state_.ToDevice(to));
        state_.MoveTo(to);
        return Emit(MetafileOperationKind::kLineTo);
    }
    // Text at its reference point, or at the current position when the alignment says so.
    MetafilePlayResult EmitText(std::string text, bool wide, LogicalPoint reference)
    {
        operation_.text = std::move(text);
        operation_.wideText = wide;
        if (state_.GetTextAlign() & kTextAlignUpdateCp)
            reference = state_.GetPosition();
        operation_.reference = state_.ToDevice(reference);
        return Emit(MetafileOperationKind::kText);
    }

    MetafileOperation& operation_;
    CMetafileDrawingState& state_;
    CMetafileOperationSink& sink_;
};

// A row of a player's table: the record type and how a record of it is played.
template <typename Step, typename Type> struct MetafileRecordKind {
    Type type;
    MetafilePlayResult (*play)(Step& step);
};

// The plays of a table by type, for types below Size; null for a type the table does not play.
// A type that two rows claim does not compile.
template <size_t Size, typename Step, typename Type, size_t Rows>
constexpr std::array<MetafilePlayResult (*)(Step&), Size> MetafilePlaysByType(
    const MetafileRecordKind<Step, Type> (&rows)[Rows])
{
    std::array<MetafilePlayResult (*)(Step&), Size> plays {};
    for (const MetafileRecordKind<Step, Type>& row : rows) {
        if (size_t(row.type) >= Size || plays[size_t(row.type)] != nullptr)
            throw "a record type outside the table or in two rows";
        plays[size_t(row.type)] = row.play;
    }
    return plays;
}
