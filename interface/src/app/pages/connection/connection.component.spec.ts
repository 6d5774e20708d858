import { TestBed } from '@angular/core/testing';
import { Router } from '@angular/router';
import { AgentService } from '../../core/agent.service';
import { BackendService } from '../../core/backend.service';
import { ConnectionComponent } from './connection.component';

describe('ConnectionComponent', () => {
  let fetch: ReturnType<typeof vi.fn>;
  let agent: { retry: ReturnType<typeof vi.fn> };
  let router: { navigateByUrl: ReturnType<typeof vi.fn> };

  function open(redirect?: string) {
    TestBed.configureTestingModule({
      providers: [
        { provide: AgentService, useValue: agent },
        { provide: Router, useValue: router },
      ],
    });
    const fixture = TestBed.createComponent(ConnectionComponent);
    if (redirect !== undefined) {
      fixture.componentRef.setInput('redirect', redirect);
    }
    fixture.detectChanges();
    const page = fixture.componentInstance;
    const text = () => {
      fixture.detectChanges();
      return (fixture.nativeElement as HTMLElement).textContent!;
    };
    return { page, text, backend: TestBed.inject(BackendService) };
  }

  beforeEach(() => {
    fetch = vi.fn(async () => new Response(null, { status: 500 }));
    vi.stubGlobal('fetch', fetch);
    agent = { retry: vi.fn() };
    router = { navigateByUrl: vi.fn() };
  });

  afterEach(() => {
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
    localStorage.clear();
  });

  const submit = () => ({ preventDefault: vi.fn() }) as unknown as Event;

  it('starts from the stored address', () => {
    localStorage.setItem('orvek.backendUrl', 'http://127.0.0.1:7001');
    expect(open().page.url.value).toBe('http://127.0.0.1:7001');
  });

  it('asks for an address when the field is empty and sends nothing', async () => {
    const { page, text } = open();
    page.url.setValue('');
    await page.connect(submit());
    expect(text()).toContain('An agent address is required.');
    expect(fetch).not.toHaveBeenCalled();
  });

  it.each([['   '], ['127.0.0.1:8090'], ['ftp://host']])(
    'refuses %j without a scheme and sends nothing',
    async (value) => {
      const { page, text } = open();
      page.url.setValue(value);
      await page.connect(submit());
      expect(page.error()).toBe('Enter a full URL including http:// or https://');
      expect(text()).toContain('Save anyway');
      expect(fetch).not.toHaveBeenCalled();
    },
  );

  it('stores a reachable address as normalised, restarts the wait and goes to the clusters', async () => {
    const { page, backend } = open();
    page.url.setValue('  HTTP://Agent.Local:9000/ ');
    await page.connect(submit());
    expect(fetch).toHaveBeenCalledWith(
      'HTTP://Agent.Local:9000/actuator/health',
      expect.objectContaining({ mode: 'no-cors' }),
    );
    expect(backend.origin()).toBe('HTTP://Agent.Local:9000');
    expect(localStorage.getItem('orvek.backendUrl')).toBe('HTTP://Agent.Local:9000');
    expect(agent.retry).toHaveBeenCalledTimes(1);
    expect(router.navigateByUrl).toHaveBeenCalledWith('/clusters');
    expect(page.checking()).toBe(true);
  });

  it('returns to the redirect route after saving', async () => {
    const { page } = open('/clusters/c1/topics');
    await page.connect(submit());
    expect(router.navigateByUrl).toHaveBeenCalledWith('/clusters/c1/topics');
  });

  it('reports an unreachable address, stores nothing, and offers to save anyway', async () => {
    fetch.mockRejectedValue(new TypeError('Failed to fetch'));
    const { page, text, backend } = open();
    page.url.setValue('http://127.0.0.1:1');
    await page.connect(submit());
    expect(page.checking()).toBe(false);
    expect(text()).toContain(
      "Couldn't reach an agent at http://127.0.0.1:1. Check the address, or save it anyway.",
    );
    expect(backend.origin()).toBe('http://127.0.0.1:8090');
    expect(agent.retry).not.toHaveBeenCalled();

    page.saveAnyway();
    expect(backend.origin()).toBe('http://127.0.0.1:1');
    expect(agent.retry).toHaveBeenCalledTimes(1);
    expect(router.navigateByUrl).toHaveBeenCalledWith('/clusters');
  });

  it.each([
    ['Connect', (page: ConnectionComponent) => page.connect(submit())],
    ['Save anyway', (page: ConnectionComponent) => page.saveAnyway()],
  ])(
    'reports a storage that refuses the write on "%s" and lets the user try again',
    async (_case, act) => {
      vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
        throw new DOMException('The quota has been exceeded.', 'QuotaExceededError');
      });
      const { page, text, backend } = open();
      page.url.setValue('http://127.0.0.1:7000');
      await act(page);
      expect(page.checking()).toBe(false);
      expect(text()).toContain(
        "Couldn't save the address: The quota has been exceeded. The app's storage may be full or blocked.",
      );
      expect(text()).toContain('Connect');
      expect(backend.origin()).toBe('http://127.0.0.1:8090');
      expect(agent.retry).not.toHaveBeenCalled();
      expect(router.navigateByUrl).not.toHaveBeenCalled();
    },
  );

  it('still validates on "Save anyway"', async () => {
    const { page, backend } = open();
    page.url.setValue('localhost:1');
    page.saveAnyway();
    expect(page.error()).toBe('Enter a full URL including http:// or https://');
    expect(backend.origin()).toBe('http://127.0.0.1:8090');
  });
});
