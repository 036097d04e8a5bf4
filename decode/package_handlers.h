// The package handlers: one per value-carrying package, and the skip rule for packages whose
// contents are not decoded.
//
// Handler contract: entered with `offset` on the package number byte; on kOk it has written
// its slots and left `offset` on the first byte after its package. A handler is all or
// nothing: when one of its bytes lies outside the record it returns kOutsideRecordOrZeroLength and
// has changed neither a slot nor `offset`. Package layouts, with start = the number byte:
//   100  +1 yy +2 mm +3 dd +4 hh +5 mi +6 ss, +8..+10 duration LE   -> 1, 2, 5   end +11
//   101  +1 packed digits                                           -> 4         end after
//   102  +1 service indicator                                       -> 16        end +4
//   103  +1..+3 units LE                                            -> 6         end +4
//   105  +1..+6 trunk group, +7..+8 trunk LE                        -> 8, 10     end +9
//   106  as 105                                                     -> 7, 9      end +9
//   107  as 105, +9 line: trunk "-" line                            -> 8, 10     end +10
//   108  as 106, +9 line                                            -> 7, 9      end +10
//   110  +2..+5 connection id LE                                    -> 11        end +6
//   120  +1 calling category                                        -> 14        end +2
//   122  +1..+2 zone LE                                             -> 12        end +3
//   130  +2..+3 traffic cause LE                                    -> 15        end +5
//   135  +2..+3 CHB LE                                              -> 13        end +5
//   142, 170  +1 L (whole package), +5..+L-1 hex digit bytes        -> 3         end +L
//   146  +6 digit count n, +7.. (n+1)/2 bytes, unpadded hex         -> 19        end +7+M
//   168  +4 packed digits, stored only while slot 4 is empty        -> 4         end after
//   skip rule (112, 172, ...): nothing read                                      end +number
#pragma once

#include "decode/call_fields.h"
#include "decode/call_times.h"
#include "decode/record_buffer.h"
#include "decode/verdict.h"

namespace kavu {

// Each handler for either field set: CallFields, which keeps every slot, and CallTimes,
// which keeps the time alone (the package is checked and passed over as for CallFields).
template <typename Fields>
Verdict HandleDateTimeDuration(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleCalledNumber(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleServiceIndicator(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleCharges(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleIncomingTrunk(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleOutgoingTrunk(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleIncomingTrunkWithLine(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleOutgoingTrunkWithLine(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleConnectionId(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleCallingCategory(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleZone(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleTrafficCause(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleChb(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleCallingNumber(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleThirdPartyDigits(const RecordBuffer& record, int& offset, Fields& fields);
template <typename Fields>
Verdict HandleCalledNumberSecond(const RecordBuffer& record, int& offset, Fields& fields);
// The skip rule: the package is as long as its own number; nothing is read.
template <typename Fields>
Verdict SkipPackage(const RecordBuffer& record, int& offset, Fields& fields);

}  // namespace kavu
