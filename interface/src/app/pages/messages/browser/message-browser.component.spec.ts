import { HttpTestingController } from '@angular/common/http/testing';
import { ComponentFixture, TestBed } from '@angular/core/testing';
import { provideRouter } from '@angular/router';
import { ToastService } from '../../../core/toast.service';
import { MessageRecord } from '../message.models';
import { FakeEventSource } from '../../../../testing/fake-event-source';
import { record } from '../../../../testing/record-fixtures';
import { LIVE_LIMIT } from './live-records';
import { MessageBrowserComponent } from './message-browser.component';
import { stubMediaQueries } from '../../../../testing/media-queries';
import { setUpAgentTest, TEST_API } from '../../../../testing/test-agent';

const TOPICS = `${TEST_API}/clusters/c1/topics`;

describe('MessageBrowserComponent', () => {
  let fixture: ComponentFixture<MessageBrowserComponent>;
  let http: HttpTestingController;
  let frames: FrameRequestCallback[];

  beforeEach(() => {
    frames = [];
    FakeEventSource.opened = [];
    vi.stubGlobal('EventSource', FakeEventSource);
    stubMediaQueries();
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) =>
      frames.push(callback),
    );
    vi.stubGlobal('cancelAnimationFrame', (id: number) => (frames[id - 1] = () => undefined));
    http = setUpAgentTest([provideRouter([])], { pipeline: true });
    fixture = TestBed.createComponent(MessageBrowserComponent);
    fixture.componentRef.setInput('clusterId', 'c1');
    fixture.componentRef.setInput('topicName', 'orders');
    fixture.detectChanges();
  });

  afterEach(() => {
    http.verify();
    vi.unstubAllGlobals();
  });

  const text = () => (fixture.nativeElement as HTMLElement).textContent!.replace(/\s+/g, ' ');
  const rows = () =>
    [...(fixture.nativeElement as HTMLElement).querySelectorAll('app-message-list button')].map(
      (row) =>
        [...row.children].map((cell) => cell.textContent!.replace(/\s+/g, ' ').trim()).join('|'),
    );
  const selectedRow = () =>
    (fixture.nativeElement as HTMLElement)
      .querySelector('[aria-current="true"]')
      ?.textContent?.trim();
  const toastTitles = () =>
    TestBed.inject(ToastService)
      .toasts()
      .map((t) => [t.title, t.detail]);

  function answerBrowse(url: string, records: MessageRecord[], truncated = false): void {
    http.expectOne(url).flush({ records, truncated });
    fixture.detectChanges();
  }

  function startLive(): FakeEventSource {
    fixture.componentInstance.toggleLive();
    fixture.detectChanges();
    return FakeEventSource.opened.at(-1)!;
  }

  function arrive(stream: FakeEventSource, records: MessageRecord[]): void {
    records.forEach((r) => stream.emit(JSON.stringify(r)));
    frames.splice(0).forEach((frame) => frame(0));
    fixture.detectChanges();
  }

  it('reads LATEST, all partitions, 100 at once, and lists the answer newest first', () => {
    expect(text()).toContain('Reading messages…');
    answerBrowse(
      `${TOPICS}/orders/messages?position=LATEST&limit=100`,
      [record(1), record(2), record(3)],
      true,
    );
    expect(rows().map((row) => row.split('|')[0])).toEqual(['0:3', '0:2', '0:1']);
    expect(selectedRow()).toMatch(/^0:3/);
    expect(text()).toContain('3 records');
    expect(text()).toContain('limit reached');
    expect(text()).toMatch(/partition 0\s*offset 3/);
  });

  it('shows the empty panels for an empty answer', () => {
    answerBrowse(`${TOPICS}/orders/messages?position=LATEST&limit=100`, []);
    expect(text()).toContain('0 records');
    expect(text()).toContain('No messages');
    expect(text()).toContain('Select a message');
  });

  it('shows the offset field only for OFFSET and sends its value only then', () => {
    answerBrowse(`${TOPICS}/orders/messages?position=LATEST&limit=100`, []);
    const page = fixture.componentInstance;
    const hasOffsetField = () =>
      (fixture.nativeElement as HTMLElement).querySelector('#m-off') !== null;
    page.form.patchValue({ position: 'OFFSET', offset: 5, partition: 0 });
    fixture.detectChanges();
    expect(hasOffsetField()).toBe(true);
    page.load();
    answerBrowse(`${TOPICS}/orders/messages?position=OFFSET&limit=100&partition=0&offset=5`, []);
    page.form.patchValue({ position: 'LATEST' });
    fixture.detectChanges();
    expect(hasOffsetField()).toBe(false);
    page.load();
    answerBrowse(`${TOPICS}/orders/messages?position=LATEST&limit=100&partition=0`, []);
    page.form.patchValue({ position: 'OFFSET' });
    fixture.detectChanges();
    expect(
      (fixture.nativeElement as HTMLElement).querySelector<HTMLInputElement>('#m-off')!.value,
    ).toBe('5');
  });

  it('keeps the previous list and adds "Topic not found" when the topic is gone', () => {
    answerBrowse(`${TOPICS}/orders/messages?position=LATEST&limit=100`, [record(1)]);
    fixture.componentInstance.load();
    http
      .expectOne(`${TOPICS}/orders/messages?position=LATEST&limit=100`)
      .flush(
        { message: 'Topic orders does not exist', error: 'Not Found' },
        { status: 404, statusText: 'Not Found' },
      );
    fixture.detectChanges();
    expect(toastTitles()).toEqual([
      ['Topic orders does not exist', 'Not Found'],
      ['Topic not found', undefined],
    ]);
    expect(rows().length).toBe(1);
    expect(fixture.componentInstance.loading()).toBe(false);
  });

  describe('live tail', () => {
    beforeEach(() =>
      answerBrowse(`${TOPICS}/orders/messages?position=LATEST&limit=100`, [record(1)]),
    );

    it('starts empty, selects the first arrival and keeps the newest 500', () => {
      fixture.componentInstance.form.patchValue({ partition: 0, position: 'OFFSET', offset: 9 });
      const stream = startLive();
      expect(stream.url).toBe(`${TOPICS}/orders/messages/stream?partition=0`);
      expect(text()).toContain('LIVE');
      expect(text()).toContain('No messages');

      arrive(stream, [record(100)]);
      arrive(stream, [record(101), record(102)]);
      expect(rows().map((row) => row.split('|')[0])).toEqual(['0:102', '0:101', '0:100']);
      expect(selectedRow()).toMatch(/^0:100/);

      arrive(
        stream,
        Array.from({ length: LIVE_LIMIT - 2 }, (_, i) => record(103 + i)),
      );
      expect(text()).toContain('500 records');
      expect(rows().at(-1)).toMatch(/^0:101/);
      expect(fixture.componentInstance.selected()?.offset).toBe(100);
      expect(text()).toMatch(/partition 0\s*offset 100/);
    });

    it('Stop closes the stream, drops the badge and loads with the current filter', () => {
      const stream = startLive();
      fixture.componentInstance.toggleLive();
      fixture.detectChanges();
      expect(stream.closed).toBe(true);
      expect(text()).not.toContain('LIVE');
      answerBrowse(`${TOPICS}/orders/messages?position=LATEST&limit=100`, [record(7)]);
      expect(rows().length).toBe(1);
    });

    it('a stream closed by the agent ends the live state and keeps the list', () => {
      const stream = startLive();
      arrive(stream, [record(5)]);
      stream.fail(FakeEventSource.CLOSED);
      fixture.detectChanges();
      expect(toastTitles()).toEqual([['Live tail stopped', 'Live tail disconnected.']]);
      expect(fixture.componentInstance.live()).toBe(false);
      expect(rows().length).toBe(1);
    });

    it('another topic closes the stream and loads it with the same filter', () => {
      fixture.componentInstance.form.patchValue({ partition: 2 });
      const stream = startLive();
      arrive(stream, [record(5, 2)]);
      fixture.componentRef.setInput('topicName', 'payments');
      fixture.detectChanges();
      expect(stream.closed).toBe(true);
      expect(fixture.componentInstance.live()).toBe(false);
      expect(text()).toContain('Reading messages…');
      answerBrowse(`${TOPICS}/payments/messages?position=LATEST&limit=100&partition=2`, []);
    });
  });

  it('shows an empty key in the detail but not in the row, and a null key nowhere', () => {
    const emptyKey = { ...record(2), key: '', keyEncoding: 'STRING' };
    const someKey = { ...record(3), key: 'k-3', keyEncoding: 'STRING' };
    answerBrowse(`${TOPICS}/orders/messages?position=LATEST&limit=100`, [
      record(1),
      emptyKey,
      someKey,
    ]);
    expect(rows()).toEqual([
      expect.stringMatching(/^0:3\|k-3 · v3\|\d\d:\d\d:\d\d$/),
      expect.stringMatching(/^0:2\|v2\|/),
      expect.stringMatching(/^0:1\|v1\|/),
    ]);
    const detail = () =>
      (fixture.nativeElement as HTMLElement).querySelector('app-message-detail')!.textContent!;
    fixture.componentInstance.select(emptyKey);
    fixture.detectChanges();
    expect(detail()).toContain('Key · STRING');
    fixture.componentInstance.select(record(1));
    fixture.detectChanges();
    expect(detail()).not.toContain('Key');
  });

  describe('copy and download', () => {
    const tombstone = { ...record(42), value: null };
    /** The clipboard answers in a later task. */
    const settled = () => new Promise((done) => setTimeout(done));

    beforeEach(() =>
      answerBrowse(`${TOPICS}/orders/messages?position=LATEST&limit=100`, [record(7)]),
    );
    afterEach(() => delete (navigator as { clipboard?: unknown }).clipboard);

    function clipboard(writeText?: (text: string) => Promise<void>): void {
      Object.defineProperty(navigator, 'clipboard', {
        value: writeText && { writeText },
        configurable: true,
      });
    }

    it.each<[string, ((text: string) => Promise<void>) | undefined, string[]]>([
      ['a written value is announced', () => Promise.resolve(), ['Copied to clipboard']],
      ['a refusal says nothing', () => Promise.reject(new Error('denied')), []],
      ['no clipboard at all says nothing', undefined, []],
    ])('%s', async (_, writeText, titles) => {
      const written = vi.fn(writeText);
      clipboard(writeText && written);
      fixture.componentInstance.copyValue();
      await settled();
      expect(toastTitles().map(([title]) => title)).toEqual(titles);
      if (writeText) expect(written).toHaveBeenCalledWith('v7');
    });

    it('copies a tombstone as empty text', async () => {
      const written = vi.fn(() => Promise.resolve());
      clipboard(written);
      fixture.componentInstance.select(tombstone);
      fixture.componentInstance.copyValue();
      await settled();
      expect(written).toHaveBeenCalledWith('');
    });

    it('saves the value as delivered under topic-pN-oN.txt', async () => {
      // Object URLs stand in for the browser's download; the originals come back afterwards.
      const objectUrls = URL as unknown as Record<string, unknown>;
      const [create, revoke] = [objectUrls['createObjectURL'], objectUrls['revokeObjectURL']];
      const saved: Blob[] = [];
      objectUrls['createObjectURL'] = (blob: Blob) => (saved.push(blob), 'blob:saved');
      objectUrls['revokeObjectURL'] = () => undefined;
      const names: string[] = [];
      const clicked = vi.spyOn(HTMLAnchorElement.prototype, 'click').mockImplementation(function (
        this: HTMLAnchorElement,
      ) {
        names.push(this.download);
      });
      try {
        fixture.componentInstance.select(tombstone);
        fixture.componentInstance.download();
        expect(names).toEqual(['orders-p0-o42.txt']);
        expect(saved[0].type).toBe('application/octet-stream');
        expect(await saved[0].text()).toBe('');
      } finally {
        clicked.mockRestore();
        objectUrls['createObjectURL'] = create;
        objectUrls['revokeObjectURL'] = revoke;
      }
    });
  });
});
