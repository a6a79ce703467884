#include "framework/FormState.h"

#include <gtest/gtest.h>

using namespace vorlik;
using Kind = FormState::Field::Kind;

TEST(FormState, AssignsByControlKind) {
    FormState s;
    s.add(u"宽度"_qs, {.text = u"1"_qs});
    s.add(u"a"_qs, {.checked = true, .group = u"g"_qs, .kind = Kind::Radio});
    s.add(u"b"_qs, {.group = u"g"_qs, .kind = Kind::Radio});
    s.add(u"c"_qs, {.kind = Kind::Check});
    s.add(u"combo"_qs, {.text = u"左"_qs, .index = 0, .items = {u"左"_qs, u"右"_qs}, .kind = Kind::Combo});
    QString error;

    EXPECT_TRUE(s.assign(u"宽度"_qs, u"=x"_qs, &error));
    EXPECT_EQ(s.text(u"宽度"_qs), u"=x"_qs);

    EXPECT_TRUE(s.assign(u"b"_qs, u"1"_qs, &error)); // a radio button set clears its group
    EXPECT_TRUE(s.checked(u"b"_qs));
    EXPECT_FALSE(s.checked(u"a"_qs));

    EXPECT_TRUE(s.assign(u"c"_qs, u"1"_qs, &error));
    EXPECT_TRUE(s.checked(u"c"_qs));
    EXPECT_FALSE(s.assign(u"c"_qs, u"yes"_qs, &error));

    EXPECT_TRUE(s.assign(u"combo"_qs, u"右"_qs, &error));
    EXPECT_EQ(s.index(u"combo"_qs), 1);
    EXPECT_FALSE(s.assign(u"combo"_qs, u"中"_qs, &error));
    EXPECT_TRUE(error.contains(u"左 | 右"_qs));

    EXPECT_FALSE(s.assign(u"missing"_qs, u"1"_qs, &error));
    EXPECT_EQ(s.names(), QStringList({u"宽度"_qs, u"a"_qs, u"b"_qs, u"c"_qs, u"combo"_qs}));
}
