// The numbers of the messages the map properties sheet shows (texts in res/messages.tsv).
#pragma once

// Gives fixed numbers to the captions, refusals and names of the properties sheet, each standing
// for a text in the message table. As inline constexpr values they can be included in several
// source files without clashing definitions. They are grouped loosely and not in numeric order,
// for example 62596 is followed by 62460, so a new number has to be compared with the whole list
// to stay unique.
inline constexpr int kMessageSheetCaption = 62164;
inline constexpr int kMessageCentreNotConverted = 62590;
inline constexpr int kMessageLatitudeRange = 62591;
inline constexpr int kMessageSizeNotPositive = 62592;
inline constexpr int kMessageCentreOutsideDomain = 62593;
inline constexpr int kMessagePasswordTooLong = 62594;
inline constexpr int kMessagePasswordNotStorable = 62595;
inline constexpr int kMessageTooManyEntries = 62596;
inline constexpr int kMessageWidthCaption = 62460;
inline constexpr int kMessageHeightCaption = 62461;
inline constexpr int kMessageFirstUnitName = 62534;
inline constexpr int kMessageOtherUnitName = 62559;
inline constexpr int kMessageFirstProjectionName = 62462;
inline constexpr int kMessageOtherProjectionName = 62492;
inline constexpr int kMessageNoCoordinateSystem = 62493;
inline constexpr int kMessageNoLayerToPair = 62116;
inline constexpr int kMessageDefinitionName = 62117;
inline constexpr int kMessageDefinitionWithoutName = 62118;
inline constexpr int kMessageDefinitionWithoutTarget = 62119;
inline constexpr int kMessagePasswordsDiffer = 62120;
inline constexpr int kMessageFirstGroupName = 62121;
inline constexpr int kMessageSeparator = 62127;
inline constexpr int kMessageGroup = 62128;
inline constexpr int kMessagePerLayerMode = 62390;
inline constexpr int kMessageEveryLayerMode = 62391;
