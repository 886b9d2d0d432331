"""End-to-end: the gesture drawing on a real X screen.

A GTK program (fixtures/feedback_overlay) shows a host window and, above it, the suite's
gesture drawing of a path from (100, 100) to (300, 200). On Xvfb there is no compositor, so
the drawing window is cut to the shape of its stroke: the host stays visible around it, and
clicks pass through the stroke itself to the host window.

The same program shows an animated icon in a window of the suite: its button shows the
icon's image and the image changes colour as the animation runs, and a view that draws
itself shows its drawing there. And it shows the suite's
gesture cursor over the host, also over a text entry that has a cursor of its own, and then
gives the host its cursors back; the X server says which cursor it shows.
"""

import os
import signal
import unittest

from harness import E2ETestCase, build_path, requires_x
from suite_helpers import wait_for, window_pixels

SCREEN_WIDTH = 1280
HUE = 20.0  # green: far from the host's greys and from the base colour


def pixel(data, x, y):
    offset = (y * SCREEN_WIDTH + x) * 3
    return tuple(data[offset:offset + 3])


def close(a, b, tolerance):
    return all(abs(p - q) <= tolerance for p, q in zip(a, b))


def stroke_pixels(data, frame, color):
    """Points of the frame whose colour is the drawing colour, allowing for the edges of a
    slanted stroke, which never cover a pixel whole."""
    x0, y0, width, height = frame
    return [(x, y) for y in range(y0, y0 + height) for x in range(x0, x0 + width)
            if close(pixel(data, x, y), color, 40)]


@requires_x
class FeedbackOverlayTest(E2ETestCase):

    def start(self, session):
        app = session.start([build_path("MIRABO_FEEDBACK_APP")],
                            extra_env={"FEEDBACK_HUE": str(HUE)})
        session.wait_window("^Feedback Host$", app=app)
        color = tuple(int(v) for v in app.expect("stdout", r"^COLOR (\d+) (\d+) (\d+)$").groups())
        frame = tuple(int(v) for v in
                      app.expect("stdout", r"^FRAME (-?\d+) (-?\d+) (\d+) (\d+)$").groups())
        return app, color, frame

    def test_stroke_in_the_hue_above_the_host_and_clicks_pass_through(self):
        with self.session() as session:
            app, color, frame = self.start(session)
            self.assertEqual(frame, (97, 97, 206, 106))
            self.assertGreater(color[1], color[0] + 100, "hue 20 is green")

            stroke = []
            data = b""

            def drawn():
                nonlocal stroke, data
                data = window_pixels(session)
                stroke = stroke_pixels(data, frame, color)
                return len(stroke) > 40
            self.assertTrue(wait_for(drawn, 5.0), f"only {len(stroke)} pixels of the hue")
            # White runs inside the coloured line.
            whites = stroke_pixels(data, frame, (255, 255, 255))
            self.assertGreater(len(whites), 20)
            # Each point draws only its own segment onto the kept pixels while the window
            # grows up and to the right: the first segment is still there, the last too.
            for end in ((100, 100), (300, 200)):
                near = [p for p in stroke + whites
                        if abs(p[0] - end[0]) <= 8 and abs(p[1] - end[1]) <= 8]
                self.assertGreater(len(near), 5, f"no stroke near {end}")
            # Around the stroke the host shows through: the frame's far corners look like the
            # host window beside the frame, not black.
            host = pixel(data, 400, 300)
            self.assertNotEqual(host, (0, 0, 0))
            for corner in ((frame[0] + frame[2] - 2, frame[1] + 1), (frame[0] + 1,
                                                                      frame[1] + frame[3] - 2)):
                self.assertEqual(pixel(data, *corner), host, f"at {corner}")

            # A click on a drawn pixel reaches the host window beneath.
            x, y = stroke[len(stroke) // 2]
            mark = app.mark("stdout")
            session.click(x, y)
            app.expect("stdout", rf"^HOST CLICK {x} {y}$", start=mark)

            # The fade takes the drawing away within a second.
            os.kill(app.pid, signal.SIGUSR1)
            app.expect("stdout", r"^GOAWAY$")

            def gone():
                return not stroke_pixels(window_pixels(session), frame, color)
            self.assertTrue(wait_for(gone, 1.0), "the stroke is still on the screen")
            self.assertAlive(app)


    def test_animated_icon_and_drawn_view_in_a_suite_window(self):
        with self.session() as session:
            app = session.start([build_path("MIRABO_FEEDBACK_APP"), "icon"],
                                extra_env={"MIRABO_IMAGES": build_path("MIRABO_IMAGES")})
            session.wait_window("^Icon Window$", app=app)
            x0, y0, width, height = (int(v) for v in app.expect(
                "stdout", r"^ICON (\d+) (\d+) (\d+) (\d+)$").groups())

            def icon():
                data = window_pixels(session)
                return [pixel(data, x, y) for y in range(y0, y0 + height)
                        for x in range(x0, x0 + width)]

            def coloured_icon():
                # A strongly coloured picture, not a plain grey button.
                pixels = icon()
                return pixels if sum(max(c) - min(c) > 80 for c in pixels) > 1000 else None

            first = wait_for(coloured_icon, 5.0)
            self.assertIsNotNone(first, "no coloured icon in the button")
            # A few ticks later (0.1 s each) the colours have moved on.
            changed = wait_for(lambda: sum(a != b for a, b in zip(first, icon())) > 500, 3.0)
            self.assertTrue(changed, "the icon's pixels stay the same")

            # A view that draws itself shows its line in an ordinary window of the suite.
            x0, y0, width, height = (int(v) for v in app.expect(
                "stdout", r"^DRAWN (\d+) (\d+) (\d+) (\d+)$").groups())
            data = window_pixels(session)
            line = stroke_pixels(data, (x0, y0, width, height), (251, 106, 106))
            self.assertGreater(len(line), 100, "the drawn view's line is missing")
            self.assertAlive(app)


    def test_gesture_cursor_over_the_host_and_back(self):
        with self.session() as session:
            app = session.start([build_path("MIRABO_FEEDBACK_APP"), "cursor"],
                                extra_env={"MIRABO_IMAGES": build_path("MIRABO_IMAGES")})
            session.wait_window("^Feedback Host$", app=app)
            session.run(["xdotool", "mousemove", "--sync", "300", "200"])  # over the entry
            shown = []
            for _ in range(2):
                mark = app.mark("stdout")
                os.kill(app.pid, signal.SIGUSR1)
                shown.append(app.expect("stdout", r"^CURSOR (.*)$", start=mark).group(1).split())
            # The suite's cursor: 16 x 16 with its hot spot at (7, 7), an opaque pixel there.
            self.assertEqual(shown[0][:4], ["16", "16", "7", "7"])
            self.assertEqual(shown[0][4][:2], "ff")
            # Back to the entry's own cursor.
            self.assertNotEqual(shown[1][:4], shown[0][:4])
            self.assertAlive(app)


if __name__ == "__main__":
    unittest.main()
