#include "platform/PageBuffer.h"

#include <gtest/gtest.h>

#include <utility>

// Bytes are appended within the room made, never past it, and stay where
// they were written however the buffer is handed on.
TEST(PageBuffer, AppendsWithinItsRoomAndKeepsItsBytesWhenHandedOn)
{
    EXPECT_TRUE(PageBuffer().isNull());
    EXPECT_TRUE(PageBuffer(0).isNull());

    const qsizetype room = (qsizetype(5) << 20) + 3; // past two huge pages' edge
    PageBuffer buffer(room);
    ASSERT_FALSE(buffer.isNull());
    EXPECT_EQ(buffer.room(), room);
    const QByteArray piece(1 << 20, 'a');
    for (int count = 0; count < 5; ++count)
        ASSERT_TRUE(buffer.append(piece));
    EXPECT_FALSE(buffer.append(QByteArrayView("four")));
    EXPECT_EQ(buffer.size(), 5 << 20) << "a piece that does not fit is not cut";
    EXPECT_TRUE(buffer.append(QByteArrayView("end")));
    EXPECT_FALSE(buffer.append('\0'));

    const char *data = buffer.data();
    PageBuffer taken = std::move(buffer);
    EXPECT_TRUE(buffer.isNull());
    EXPECT_EQ(buffer.size(), 0);
    EXPECT_EQ(taken.data(), data);
    EXPECT_EQ(taken.view(), piece.repeated(5) + "end");

    PageBuffer other(16);
    ASSERT_TRUE(other.append(QByteArrayView("x")));
    other = std::move(taken);
    EXPECT_EQ(other.size(), room);
    EXPECT_TRUE(other.view().endsWith("aend"));
}
