#pragma once

// Once both files are written and the window has gone: tells the owner,
// through the desktop's own notifications, that both files are written and
// where (settings' WrittenNoticeText). The desktop shows it for a few
// seconds, with nothing to press. Where no notification service answers,
// nothing is shown and nothing fails; the wait for one is bounded. Each
// platform folder (qt/, windows/) has its own.
void ShowWrittenNotice();
