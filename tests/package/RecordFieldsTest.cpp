// What the field lists describe must be what the record tables give: sizes,
// string counts, strings before the fixed part, the version fields in place.
#include "package/RecordFields.h"

#include <gtest/gtest.h>

namespace {

using namespace package;

template <class Record>
class RecordFieldsTest : public testing::Test {};

using RecordTypes = testing::Types<TSetupHeader, TLanguageEntry, TTypeEntry, TComponentEntry, TTaskEntry, TDirEntry,
                                   TFileEntry, TFileLocationEntry, TIconEntry, TIniEntry, TRegistryEntry,
                                   TDeleteEntry, TRunEntry>;
TYPED_TEST_SUITE(RecordFieldsTest, RecordTypes);

TYPED_TEST(RecordFieldsTest, DescribeTheStoredLayout) {
  const TLayoutMeasure measure = MeasureFields<TypeParam>();
  const TStoredLayout& expected = StoredLayout<TypeParam>;
  EXPECT_EQ(measure.Layout.RecordSize, expected.RecordSize);
  EXPECT_EQ(measure.Layout.Strings, expected.Strings);
  EXPECT_EQ(measure.Layout.MinVersionOffset, expected.MinVersionOffset);
  EXPECT_EQ(measure.Layout.OnlyBelowVersionOffset, expected.OnlyBelowVersionOffset);
  EXPECT_FALSE(measure.StringAfterFixedField);
}

}  // namespace
