import { ANNOUNCE_EVERY_MS, LiveAnnouncement } from './live-announcement';

describe('LiveAnnouncement', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('reads the count out once per interval however many records arrive, and once more on stop', () => {
    const announcement = new LiveAnnouncement();
    const heard: string[] = [];
    const listen = () => {
      if (heard.at(-1) !== announcement.text()) heard.push(announcement.text());
    };
    announcement.start();
    listen();
    for (let i = 0; i < 300; i++) {
      announcement.add(1);
      vi.advanceTimersByTime(10);
      listen();
    }
    vi.advanceTimersByTime(ANNOUNCE_EVERY_MS);
    listen();
    vi.advanceTimersByTime(ANNOUNCE_EVERY_MS);
    listen();
    announcement.add(2);
    announcement.stop();
    listen();
    vi.advanceTimersByTime(3 * ANNOUNCE_EVERY_MS);
    listen();
    expect(heard).toEqual(['Following new records', '300 new records', '302 new records']);
  });

  it('starts counting again from nothing', () => {
    const announcement = new LiveAnnouncement();
    announcement.start();
    announcement.add(1);
    announcement.stop();
    expect(announcement.text()).toBe('1 new record');
    announcement.start();
    expect(announcement.text()).toBe('Following new records');
    vi.advanceTimersByTime(ANNOUNCE_EVERY_MS);
    expect(announcement.text()).toBe('Following new records');
  });
});
